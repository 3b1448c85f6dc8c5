#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace testsupport {

// The messages Qt's log receives under one category while this lives, for the test to read;
// the others go on to the handler that was there before. One capture at a time.
class LogCapture {
public:
    explicit LogCapture(const char* category) : category_(category)
    {
        current() = this;
        previous_ = qInstallMessageHandler(&LogCapture::receive);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& messages() const { return messages_; }

private:
    static LogCapture*& current()
    {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void receive(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        LogCapture* capture = current();
        if (!capture)
            return;
        if (context.category && capture->category_ == context.category)
            capture->messages_ << text;
        else if (capture->previous_)
            capture->previous_(type, context, text);
    }

    QByteArray category_;
    QtMessageHandler previous_ = nullptr;
    QStringList messages_;
};

}  // namespace testsupport
