#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QSyntaxHighlighter;
class QTextDocument;

namespace zol {

// A name the script editor completes, with the parameters it shows as a hint.
struct ScriptCompletion {
    QString Nome;
    QString Parametros;
};

// How the script editor of a screen shows a script: the language's words in bold, its
// block marks, comments and texts in their colours; the file filter and extension of
// script files; and the names it completes. Scripts are JavaScript (ScriptEngine).
class ScriptStyler : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList Keywords MEMBER Keywords)
    Q_PROPERTY(QString BlockStart MEMBER BlockStart)
    Q_PROPERTY(QString BlockEnd MEMBER BlockEnd)
    Q_PROPERTY(QString LineComment MEMBER LineComment)
    Q_PROPERTY(QString CommentStart MEMBER CommentStart)
    Q_PROPERTY(QString CommentEnd MEMBER CommentEnd)
    Q_PROPERTY(QString Filter MEMBER Filter)
    Q_PROPERTY(QString DefaultExtension MEMBER DefaultExtension)

public:
    explicit ScriptStyler(QObject* owner = nullptr);

    QStringList Keywords;
    QString BlockStart = QStringLiteral("{");
    QString BlockEnd = QStringLiteral("}");
    QString LineComment = QStringLiteral("//");
    QString CommentStart = QStringLiteral("/*");
    QString CommentEnd = QStringLiteral("*/");
    QString Filter = QStringLiteral("Scripts (*.psc)");  // as a file dialog takes it
    QString DefaultExtension = QStringLiteral(".psc");
    // The dialogs' two routines, their parameters as the engine declares them.
    QList<ScriptCompletion> AutoCompletion;

    // Shows a script editor's document in this style, from now on; the document owns what
    // it returns.
    QSyntaxHighlighter* Realca(QTextDocument* documento) const;
};

}  // namespace zol
