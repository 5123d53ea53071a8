// Every command of the program, by tag. A subsystem adds one line per window
// here when the window exists; a tag that is not listed is not offered.
#include "AccountSetDialogs.h"
#include "CommandRegistry.h"
#include "uFrm_Main.h"


void RegisterCommands(CommandRegistry &r)
{
    using M = TFrm_Main;

    // 系统管理
    r.add(101, [](M &m) { OpenAccountSetDialog(&m, QStringLiteral("1")); });
    r.add(102, [](M &m) { m.openAccountSet(); });
    r.add(103, [](M &m) {
        if (OpenAccountSetOptions(&m, m.db()))
            m.refreshStatusPanels();
    });
    r.add(108, [](M &m) { OpenDataClearing(&m, m.db()); });
    r.add(14, [](M &m) { OpenBackupDialog(&m, m.db()); });
    r.add(15, [](M &m) {
        if (OpenRestoreDialog(&m, m.db()))
            m.restartProgram();
    });
    r.add(13, [](M &m) { OpenAccountSetDialog(&m, QString()); });
    r.add(17, [](M &m) { m.changeOperator(); });
    r.add(112, [](M &m) { m.close(); });

    // 辅助工具
    for (int tag : {89, 90, 91, 92})
        r.add(tag, [tag](M &m) { m.startTool(tag); });

    // 窗口
    r.add(905, [](M &m) { m.minimizeAllWindows(); });
    r.add(906, [](M &m) { m.closeAllWindows(); });

    // 帮助
    r.add(801, [](M &m) { m.openHelp(); });
    r.add(802, [](M &m) { OpenUpdateScript(&m, m.db()); });
    r.add(803, [](M &m) { m.openWebSite(); });
    r.add(805, [](M &m) { m.showAbout(); });
}
