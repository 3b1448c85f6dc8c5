#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "framework/data/FrameworkConnection.h"
#include "framework/data/table/TableTypes.h"
#include "framework/ui/dataaware/TBEdit.h"

class QAction;

namespace zol {

class TConnection;
class TDS;
class TPesquisaComponente;
class TTB;

// The edit in which the user types a code of another table or searches for it: on leaving
// it checks the typed code against the search table within the current company and copies
// the return field into the bound field, or rejects the code with a message; its button
// (DropDown) runs a search and copies the chosen record's return field.
class TTBCustom : public TTBEdit {
    Q_OBJECT
    Q_PROPERTY(QObject* Connection READ conexaoScript WRITE setConexaoScript)
    Q_PROPERTY(QString _NomeTabela READ _NomeTabela WRITE set_NomeTabela)
    Q_PROPERTY(QString _NomePesquisa MEMBER _NomePesquisa)
    Q_PROPERTY(int _CodigoEmpresa READ _CodigoEmpresa WRITE set_CodigoEmpresa)
    Q_PROPERTY(QString _CampoRetorno READ _CampoRetorno WRITE set_CampoRetorno)
    Q_PROPERTY(QString _CampoRetorno2 READ _CampoRetorno2 WRITE set_CampoRetorno2)
    Q_PROPERTY(QString _Retorno READ _Retorno)
    Q_PROPERTY(QString _Retorno2 READ _Retorno2)
    Q_PROPERTY(
        QString _IndiceTabelaPesquisa READ _IndiceTabelaPesquisa WRITE set_IndiceTabelaPesquisa)
    Q_PROPERTY(QString _CamposAdicionaisXTbPesquisa MEMBER _CamposAdicionaisXTbPesquisa)
    Q_PROPERTY(bool _Obrigatorio MEMBER _Obrigatorio)
    Q_PROPERTY(bool _TrazerPesquisaFiltrada MEMBER _TrazerPesquisaFiltrada)
    Q_PROPERTY(QString _Mensagem READ _Mensagem WRITE set_Mensagem)
    Q_PROPERTY(QString _UserCaption1 READ _UserCaption1 WRITE set_UserCaption1)
    Q_PROPERTY(QString _UserCaption2 READ _UserCaption2 WRITE set_UserCaption2)
    Q_PROPERTY(QWidget* _ObjetoRetorno READ _ObjetoRetorno WRITE set_ObjetoRetorno)
    Q_PROPERTY(QWidget* _ObjetoRetorno2 READ _ObjetoRetorno2 WRITE set_ObjetoRetorno2)
    Q_PROPERTY(bool PesquisaOK MEMBER PesquisaOK)

public:
    explicit TTBCustom(QWidget* parent = nullptr);
    ~TTBCustom() override;

    TConnection* Connection() const;
    void setConnection(TConnection* connection);  // the library's connection wins when it is set
    QObject* conexaoScript() const;               // the connection as scripts see it
    void setConexaoScript(QObject* connection);   // anything but a connection is refused
    const QString& _NomeTabela() const { return F_NomeTabela; }
    void set_NomeTabela(const QString& nome);  // builds the tables once a connection is there
    QString _NomePesquisa;                     // stored
    int _CodigoEmpresa() const { return F_CodigoEmpresa; }
    void set_CodigoEmpresa(int codigo);
    TTB* _TBEmpresa = nullptr;
    const QString& _CampoRetorno() const { return F_CampoRetorno; }
    void set_CampoRetorno(const QString& campo);
    const QString& _CampoRetorno2() const { return F_CampoRetorno2; }
    void set_CampoRetorno2(const QString& campo);
    const QString& _Retorno() const { return F_Retorno; }
    const QString& _Retorno2() const { return F_Retorno2; }
    const QString& _IndiceTabelaPesquisa() const { return F_IndiceTabelaPesquisa; }
    void set_IndiceTabelaPesquisa(const QString& indice);
    QString _CamposAdicionaisXTbPesquisa;
    bool _Grid = false;  // stored
    bool _Obrigatorio = false;
    QObject* _Pesquisa() const;
    void set_Pesquisa(QObject* componente);  // only a search component is kept
    bool _TrazerPesquisaFiltrada = false;
    QWidget* _ObjetoRetorno() const { return F_ObjetoRetorno; }
    void set_ObjetoRetorno(QWidget* objeto);  // a text edit or a label; anything else is refused
    QWidget* _ObjetoRetorno2() const { return F_ObjetoRetorno2; }
    void set_ObjetoRetorno2(QWidget* objeto);
    const QString& _Mensagem() const { return F_Mensagem; }
    void set_Mensagem(const QString& mensagem);  // blank gives the default back
    const QString& _UserCaption1() const { return F_UserCaption1; }
    void set_UserCaption1(const QString& caption) { F_UserCaption1 = caption.toUpper(); }
    const QString& _UserCaption2() const { return F_UserCaption2; }
    void set_UserCaption2(const QString& caption) { F_UserCaption2 = caption.toUpper(); }
    TUserButtom1 UserButtom1;
    TUserButtom2 UserButtom2;
    std::function<void(QObject* Sender)> OnInitDialog;
    std::function<void(QObject* Sender, bool Accept)> CloseUp;

    std::unique_ptr<TTB> XTb;  // the search table
    TTB* XTBEmpresaPro() const { return _TBEmpresa; }
    bool PesquisaOK = false;

    static QString mensagemPadrao() { return QStringLiteral("Código não encontrado!"); }

    // The look only (EstiloAjusta): the dictionary's read-only, mask and description are
    // not taken.
    Q_INVOKABLE void Ajusta(const QString& PTabela = QString()) override;
    Q_INVOKABLE void CriaTabela();  // the search and company tables, when neither exists
    Q_INVOKABLE void DropDown();    // the search

protected:
    void DoEnter() override;
    void DoExit() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Saida { SemConsulta, Aceito, Recusado, Interrompido };
    Saida validaCodigo();
    void entregaBotoesUsuario(TPesquisaComponente& pesquisa);
    void copiaRetorno();
    void atualizaObjetosRetorno();
    QString valorDaTabela(const QString& campo) const;
    bool tabelaTemEmpresa() const;
    static QWidget* objetoAceito(QWidget* objeto);
    void preparaObjeto(QWidget* objeto);

    QPointer<TConnection> FConnection;
    QString F_NomeTabela;
    int F_CodigoEmpresa = 0;
    QString F_CampoRetorno, F_CampoRetorno2;
    QString F_Retorno, F_Retorno2;
    QString F_IndiceTabelaPesquisa;
    QPointer<QObject> F_Pesquisa;
    QPointer<QWidget> F_ObjetoRetorno, F_ObjetoRetorno2;
    QString F_Mensagem;
    QString F_UserCaption1, F_UserCaption2;
    std::unique_ptr<TTB> FTBEmpresa;
    std::unique_ptr<TDS> FDSEmpresa;
    QAction* FBotao = nullptr;
};

}  // namespace zol
