#pragma once

#include <QDialog>

#include "framework/ui/editors/RichTextEdit.h"

class QAction;
class QComboBox;
class QFontComboBox;
class QPushButton;
class QTextCharFormat;
class QToolBar;

namespace zol {

// The word processor the framework opens on a rich-text field: a rich edit control under
// a ribbon of formatting commands, and the two buttons that leave. XOK tells the caller
// the user left with "Gravar e Sair". Closing any other way while the document has
// changes asks "Sair sem salvar?" and stays open on "Não".
class TFMZOLWordEditor : public QDialog {
    Q_OBJECT
public:
    explicit TFMZOLWordEditor(QWidget* parent = nullptr);

    bool XOK = false;

    TRichTextEdit* RichEditControl = nullptr;
    QToolBar* Ribbon = nullptr;
    QToolBar* RibbonInserir = nullptr;
    QPushButton* btnGravarSair = nullptr;
    QPushButton* btnCancelar = nullptr;
    QAction* actGravarSair = nullptr;
    QAction* actCancelar = nullptr;

    QAction* actRecortar = nullptr;
    QAction* actCopiar = nullptr;
    QAction* actColar = nullptr;
    QFontComboBox* cmbFonte = nullptr;
    QComboBox* cmbTamanho = nullptr;
    QAction* actAumentarFonte = nullptr;
    QAction* actDiminuirFonte = nullptr;
    QAction* actMaiusculas = nullptr;
    QAction* actMinusculas = nullptr;
    QAction* actNegrito = nullptr;
    QAction* actItalico = nullptr;
    QAction* actSublinhado = nullptr;
    QAction* actSublinhadoDuplo = nullptr;
    QAction* actTachado = nullptr;
    QAction* actTachadoDuplo = nullptr;
    QAction* actSubscrito = nullptr;
    QAction* actSobrescrito = nullptr;
    QAction* actRealce = nullptr;
    QAction* actCorFonte = nullptr;
    QAction* actMarcadores = nullptr;
    QAction* actNumeracao = nullptr;
    QAction* actAumentarNivel = nullptr;
    QAction* actDiminuirNivel = nullptr;
    QAction* actEsquerda = nullptr;
    QAction* actCentro = nullptr;
    QAction* actDireita = nullptr;
    QAction* actJustificado = nullptr;
    QAction* actTabela = nullptr;
    QAction* actImagem = nullptr;
    QAction* actQuebraPagina = nullptr;

public slots:
    void reject() override;

private:
    void criaRibbon();
    void mescla(const QTextCharFormat& formato);
    void mudaTamanho(double passo);
    void mudaCaixa(bool maiusculas);
    void lista(bool numerada);
    void nivel(int passo);
    void escolheCor(bool realce);
    // Double underline and double strike-out: shown single, kept double in the RTF.
    void duplo(const QString& palavra, bool on);
    void insereTabela();
    void insereImagem();
    void quebraPagina();
    void atualizaControles();
};

}  // namespace zol
