/*
 * Downloads the update file in the background, tests it and reports a program newer than the
 * running one. start() sends the request and done() handles its end; reply_ is non-null in between
 * and marks the checker as busy. The body goes through a temporary file and ReadUpdateFile()
 * before it may replace the kept copy. A download that fails shows up just as finished(false).
 */
#include "UpdateCheck.h"

#include <QUrl>

#include "data/AppSettings.h"
#include "data/Database.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryFile>

bool ReadUpdateFile(const QString &file, UpdateInfo &out)
{
    QSettings s(file, QSettings::IniFormat);
    if (s.status() != QSettings::NoError)
        return false;
    s.beginGroup(QStringLiteral("UpdateInfo"));
    bool ok = false;
    const double ver = s.value(QStringLiteral("Ver")).toString().trimmed().toDouble(&ok);
    if (!ok)
        return false;
    out.ver = ver;
    out.version = s.value(QStringLiteral("Version")).toString();
    out.updateDate = s.value(QStringLiteral("UpdateDate")).toString();
    out.suggest = s.value(QStringLiteral("Suggest")).toString();
    // The link is opened on a click: only a web page, never a local file or
    // another scheme a downloaded file could point the desktop at.
    const QString setup = s.value(QStringLiteral("SetupFile")).toString().trimmed();
    const QUrl setupUrl(setup, QUrl::StrictMode);
    const bool web = setupUrl.isValid() && !setupUrl.host().isEmpty()
        && (setupUrl.scheme() == u"http" || setupUrl.scheme() == u"https");
    out.setupFile = web ? setup : QString();
    // A comma list is read back as a list; join it again so both forms work.
    const QVariant log = s.value(QStringLiteral("ChangeLog"));
    const QString logText = log.typeId() == QMetaType::QStringList ? log.toStringList().join(u',') : log.toString();
    // "a, b,,c" ends as the three items a, b and c.
    out.changeLog = logText.split(u',', Qt::SkipEmptyParts);
    for (QString &item : out.changeLog)
        item = item.trimmed();
    return true;
}

bool UpdateCheckDue(const QString &lastCheck, const QDateTime &now)
{
    if (lastCheck.trimmed().isEmpty())
        return true;
    const QDateTime last = Database::toDateTime(lastCheck.trimmed());
    if (!last.isValid())
        return false; // an unreadable stamp is ignored
    // Integer division drops the part day: 7 days 23 hours gives 7 and is not due, 8 days gives 8
    // and is.
    return last.secsTo(now) / 86400 > 7; // whole days
}

UpdateChecker::UpdateChecker(QObject *parent) : QObject(parent), net_(new QNetworkAccessManager(this)) {}

void UpdateChecker::start(const QUrl &url, const QString &updateFile, double programVersion)
{
    if (reply_)
        return;
    // Stamped before the answer arrives, so a failed download counts as a check too.
    AppParm::write(QStringLiteral("OtherParam"), QStringLiteral("LastUpdateDate"),
                   Database::toDbText(QDateTime::currentDateTime()));
    updateFile_ = updateFile;
    programVersion_ = programVersion;
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs_);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    reply_ = net_->get(request);
    connect(reply_, &QNetworkReply::finished, this, &UpdateChecker::done);
}

void UpdateChecker::done()
{
    QNetworkReply *reply = reply_;
    // Cleared before the signals go out, so a slot may call start() again.
    reply_ = nullptr;
    reply->deleteLater();
    bool newer = false;
    if (reply->error() == QNetworkReply::NoError) {
        const QByteArray body = reply->readAll();
        // Read what came before it replaces the kept file.
        QTemporaryFile probe;
        UpdateInfo info;
        // flush() puts the bytes into the file, which QSettings opens by name on its own.
        if (probe.open() && probe.write(body) == body.size() && probe.flush()
            && ReadUpdateFile(probe.fileName(), info)) {
            QSaveFile keep(updateFile_);
            // Without commit() the QSaveFile drops its data and the previous file stays.
            if (keep.open(QIODevice::WriteOnly) && keep.write(body) == body.size())
                keep.commit();
            if (info.ver > programVersion_) {
                newer = true;
                emit newerVersion(info);
            }
        }
    }
    emit finished(newer);
}
