#pragma once

#include <QBrush>
#include <QColor>
#include <QDialog>
#include <QString>
#include <QStringList>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QTextEdit;
class QToolBar;
class QToolButton;

namespace zol {

class TextFindDialog;

// The framework's editor of HTML texts and e-mail bodies: a rich-text editor with its
// formatting toolbar and, in e-mail mode, the recipient, subject and attachments above the
// text with the button that sends. The caller sets XEviarEmail, loads the text with
// CarregarHTML, runs the window modally and reads xOk and the fields.
class TFMEditorHTML : public QDialog {
    Q_OBJECT
public:
    explicit TFMEditorHTML(QWidget* parent = nullptr);
    ~TFMEditorHTML() override;

    // Relative references of the text (pictures) are looked up in pastaBase; empty means
    // the temporary folder.
    void CarregarHTML(const QString& textoHTML, const QString& pastaBase = QString());
    // The whole document as HTML, with titulo as its title (the loaded title when empty).
    QString HTML(const QString& titulo = QString()) const;
    // The text without formatting; pictures leave nothing behind.
    QString TextoPlano() const;
    QStringList Anexos() const;
    void SetAnexos(const QStringList& anexos);

    bool xOk = false;          // the user sent, or chose to apply the changes
    bool XEviarEmail = false;  // e-mail mode; set before showing
    QString xHTML;             // free for the caller's use

    QMenuBar* mnPrincipal = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolBar* ToolBar2 = nullptr;
    QAction* btnRecortar = nullptr;
    QAction* btnCopiar = nullptr;
    QAction* btnColar = nullptr;
    QAction* btnDesfazer = nullptr;
    QAction* btnRefazer = nullptr;
    QComboBox* cmbFont = nullptr;
    QComboBox* cmbFontSize = nullptr;
    QAction* btnNegrito = nullptr;     // tag 1
    QAction* btnItalico = nullptr;     // tag 2
    QAction* btnSublinhado = nullptr;  // tag 3
    QAction* btnNumeracao = nullptr;
    QAction* btnMarcadores = nullptr;
    QAction* btnDiminuirRecuo = nullptr;
    QAction* btnAumentarRecuo = nullptr;
    QAction* btnEsquerda = nullptr;
    QAction* btnCentro = nullptr;
    QAction* btnDireita = nullptr;
    QAction* btnJustificado = nullptr;
    QAction* btnLinhaHorizontal = nullptr;
    QAction* actInserirImagem = nullptr;
    QAction* btnCorFundo = nullptr;
    QAction* btnCorTexto = nullptr;

    QAction* mnDesfazer = nullptr;
    QAction* mnRefazer = nullptr;
    QAction* mnRecortar = nullptr;
    QAction* mnCopiar = nullptr;
    QAction* mnColar = nullptr;
    QAction* mnLimpar = nullptr;
    QAction* mnSelecionarTudo = nullptr;
    QAction* mnProcurar = nullptr;
    QAction* mnImagem = nullptr;
    QAction* mnLinhaHorizontal = nullptr;
    QAction* mnFundoEscolher = nullptr;
    QAction* mnFundoLimpar = nullptr;
    QAction* mnFundoCor = nullptr;

    QFrame* pnEmail = nullptr;
    QLineEdit* edtPara = nullptr;
    QLineEdit* edAssunto = nullptr;
    QListWidget* lbxAnexos = nullptr;
    QToolButton* btnAdicionarAnexo = nullptr;
    QToolButton* btnRemoverAnexo = nullptr;
    QPushButton* btnEnviar = nullptr;
    QTextEdit* rchEditor = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* Paineis[4] = {};

    TextFindDialog* FindDialog() const { return m_procurar; }

public slots:
    void reject() override;  // closing asks first

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum ConversaoTexto {
        ctNegrito = 1,
        ctItalico = 2,
        ctSublinhado = 3,
        ctFonte = 4,
        ctTamanho = 6,
        ctCorTexto = 7,
        ctCorFundo = 8,
    };
    enum ConversaoParagrafo { cpAlinhamento = 1, cpAumentaRecuo = 2, cpDiminuiRecuo = 3 };

    void criaAcoes();
    void criaMenus();
    void criaBarras();
    void criaPainelEmail();
    void preencheFontes();

    void aplicaEstiloTexto(int conversao);
    void aplicaEstiloTexto(int conversao, const QColor& cor);
    void aplicaEstiloParagrafo(int conversao);
    void aplicaLista(bool numerada);
    void removeListas();
    void insereLinhaHorizontal();
    void insereImagem();
    void escolheCor(bool deTexto);
    void escolheFundoImagem();
    void limpaFundoImagem();
    void escolheCorEditor();
    void aplicaFundo();
    void tamanhoEscolhido();
    void enviar();
    void adicionaAnexo();
    void removeAnexo();
    void abreAnexo(QListWidgetItem* item);
    void procurar();
    void atualizaControles();
    void atualizaStatus();
    void editorAcao(void (QTextEdit::*acao)());

    QString FontName;
    qreal FontSize = 10;
    bool IgnoreChanges = false;
    QColor m_corEditor;       // invalid: none chosen
    QString m_imagemFundo;    // the chosen background picture's file
    QBrush m_fundoCarregado;  // the background picture of the loaded text
    TextFindDialog* m_procurar = nullptr;
};

}  // namespace zol
