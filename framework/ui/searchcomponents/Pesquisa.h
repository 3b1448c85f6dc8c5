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
    void setxFiltro2(const QString& filtro) override { xFiltro2 = filtro; }

    TUserButtom1 UserButtom1;
    TUserButtom2 UserButtom2;
    QString xFiltro2;  // extra condition handed to the screen

    QString Executa() override { return {}; }

    // The company of the search: field "codigo" of the company table.
    int Empresa() const;
    // The company table and the screen's main table (a detail of it) on this component's
    // connection: the company table positioned on the company of the search, both open.
    void AbreTabelasDaEmpresa(TTB& tbEmpresa, TTB& tabela) const;
    // What a screen returns: the primary-key values of the table's current row when the
    // user confirmed one, else nothing.
    static QString ChaveEscolhida(bool escolhido, TTB& tabela);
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
