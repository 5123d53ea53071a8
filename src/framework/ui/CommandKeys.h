#pragma once

class QWidget;

// Gives a window's commands their keys, once, when it first shows:
// - the "(&S)" letter of a command's caption works with Alt, as it does on
//   a push button (tool bar buttons drop it);
// - the usual keys go to the one command that says so, the verb alone or
//   with a two-character object: 保存(凭证) Ctrl+S, 新增/增加(科目) and
//   继续新增 Ctrl+N, 打印 Ctrl+P, 查询 Ctrl+F, 刷新 F5, and
//   关闭 Esc in a window that is not a dialog (dialogs close on Esc already).
// A drop-down command leaves its keys to the lines of its menu. A key that
// another command, button or label of the window already claims
// is left alone, so no key ever becomes ambiguous.
void GiveCommandsTheirKeys(QWidget *window);

// Gives the commands on a window's tool bars that have no picture one from
// the desktop's icon theme, by the verb of their caption (新增, 保存, 删除,
// 打印, 导出, 审核, 第一页 …); a theme without one falls back to the
// Adwaita theme. A command whose verb has no fitting picture keeps none.
void GiveCommandsTheirIcons(QWidget *window);
