#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "framework/data/Connection.h"
#include "framework/data/table/SearchWindows.h"
#include "framework/data/table/TableTypes.h"

class QAbstractButton;

namespace zol {

class TTB;

// The settings every search component shares: the connection and company table its screen
// works with, the definition to start from, the user buttons, and the table the screen
// may search in instead of its own. The base opens no screen and finds nothing.
class TPesquisa : public QObject, public TPesquisaComponente {
    Q_OBJECT
    Q_PROPERTY(QObject* _Connection READ conexaoScript WRITE setConexaoScript)
    Q_PROPERTY(QObject* _TBEmpresa READ empresaScript WRITE setEmpresaScript)
    Q_PROPERTY(QObject* _TTBPesquisa READ tabelaPesquisaScript WRITE setTabelaPesquisaScript)
    Q_PROPERTY(bool _TrazerFiltrado READ _TrazerFiltrado WRITE set_TrazerFiltrado)
    Q_PROPERTY(QString _NomePesquisa READ _NomePesquisa WRITE set_NomePesquisa)
    Q_PROPERTY(QString _WhereAdicional READ _WhereAdicional WRITE set_WhereAdicional)
    Q_PROPERTY(QString UserCaption1 READ UserCaption1 WRITE setUserCaption1)
    Q_PROPERTY(QString UserCaption2 READ UserCaption2 WRITE setUserCaption2)
    Q_PROPERTY(QString xFiltro2 MEMBER xFiltro2)
public:
    explicit TPesquisa(QObject* owner = nullptr);
    ~TPesquisa() override;

    TConnection* _Connection() const { return F_Connection; }
    void set_Connection(TConnection* connection) override { F_Connection = connection; }
    TTB* _TBEmpresa() const { return F_TBEmpresa; }
    void set_TBEmpresa(TTB* empresa) override { F_TBEmpresa = empresa; }
    bool _TrazerFiltrado() const { return F_TrazerFiltrado; }
    void set_TrazerFiltrado(bool filtrado) override { F_TrazerFiltrado = filtrado; }
    const QString& _NomePesquisa() const { return F_NomePesquisa; }
    void set_NomePesquisa(const QString& nome) { F_NomePesquisa = nome; }
    void setNomePesquisa(const QString& nome) override { F_NomePesquisa = nome; }
    TTB* _TTBPesquisa() const { return F_TTBPesquisa; }
    void set_TTBPesquisa(TTB* tabela) override { F_TTBPesquisa = tabela; }
    const QString& _WhereAdicional() const { return F_WhereAdicional; }
    void set_WhereAdicional(const QString& condicao) { F_WhereAdicional = condicao; }
    const QString& UserCaption1() const { return XUserCaption1; }
    void setUserCaption1(const QString& caption) { XUserCaption1 = caption; }
    const QString& UserCaption2() const { return XUserCaption2; }
    void setUserCaption2(const QString& caption) { XUserCaption2 = caption; }
    void setBotoesUsuario(const QString& caption1, const QString& caption2,
                          const TUserButtom1& botao1, const TUserButtom2& botao2) override;
    void setxFiltro2(const QString& filtro, const TValoresCondicao& valores = {}) override
    {
        xFiltro2 = filtro;
        xFiltro2Valores = valores;
    }

    TUserButtom1 UserButtom1;
    TUserButtom2 UserButtom2;
    QString xFiltro2;                  // extra condition handed to the screen
    TValoresCondicao xFiltro2Valores;  // and what its placeholders stand for

    TChavePesquisa ExecutaChave() override { return {}; }
    // The chosen key as text, for scripts.
    Q_INVOKABLE QString Executa() { return ExecutaChave().texto; }

    // The connection and tables as scripts hand them over: a table is one that is also an
    // object (a screen's table component); anything else is refused.
    QObject* conexaoScript() const;
    void setConexaoScript(QObject* conexao);
    QObject* empresaScript() const;
    void setEmpresaScript(QObject* tabela);
    QObject* tabelaPesquisaScript() const;
    void setTabelaPesquisaScript(QObject* tabela);

    // The company of the search: field "codigo" of the company table.
    int Empresa() const;
    // The company table and the screen's main table (a detail of it) on this component's
    // connection: the company table positioned on the company of the search, both open.
    void AbreTabelasDaEmpresa(TTB& tbEmpresa, TTB& tabela) const;
    // What a screen returns: the primary key of the table's current row when the user
    // confirmed one, else nothing.
    static TChavePesquisa ChaveEscolhida(bool escolhido, TTB& tabela);
    // A screen's two user buttons: the captions (an empty one hides its button) and clicks
    // that raise UserButtom1 / UserButtom2 with the button as the sender.
    void LigaBotoesUsuario(QAbstractButton& botao1, QAbstractButton& botao2);

protected:
    QString XUserCaption1;
    QString XUserCaption2;

private:
    QPointer<TConnection> F_Connection;
    TTB* F_TBEmpresa = nullptr;
    bool F_TrazerFiltrado = false;
    QString F_NomePesquisa;
    TTB* F_TTBPesquisa = nullptr;
    QString F_WhereAdicional;
};

}  // namespace zol
