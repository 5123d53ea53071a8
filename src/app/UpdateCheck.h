#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QNetworkReply>
#include <QUrl>

class QNetworkAccessManager;

// What the maker publishes about the newest program ("Update.ini", section "UpdateInfo").
struct UpdateInfo {
    double ver = 0;
    QString version, updateDate, suggest;
    QString setupFile; // an http(s) link; empty when the file gave anything else
    QStringList changeLog;
};

Q_DECLARE_METATYPE(UpdateInfo)

// Reads an update file; false when it is not one (garbage, no "Ver").
bool ReadUpdateFile(const QString &file, UpdateInfo &out);

// True when the last check is unknown or more than 7 whole days old.
bool UpdateCheckDue(const QString &lastCheck, const QDateTime &now);

// Fetches the update file in the background, keeps it as Update.ini when it
// is readable and reports a newer version. Never blocks and reports no error:
// a failed download leaves the previous Update.ini in place.
class UpdateChecker : public QObject {
    Q_OBJECT
public:
    explicit UpdateChecker(QObject *parent = nullptr);
    void setTimeout(int ms) { timeoutMs_ = ms; }
    // Stamps OtherParam/LastUpdateDate and starts the download.
    void start(const QUrl &url, const QString &updateFile, double programVersion);
    bool isRunning() const { return reply_ != nullptr; }

signals:
    void newerVersion(const UpdateInfo &info);
    void finished(bool newer);

private:
    void done();

    QNetworkAccessManager *net_;
    QPointer<QNetworkReply> reply_;
    QString updateFile_;
    double programVersion_ = 0;
    int timeoutMs_ = 8000;
};
