#pragma once

#include <QByteArray>
#include <QString>

#include "platform/core/DateTime.h"
#include "service/messages/ServiceTypes.h"

namespace vardeck {

// One routed message. Its text form is the 14 fields joined by "|", unescaped; the last
// field takes the rest of the text, which is how a whole description rides in Mensagem.
struct TProtMsg {
    QString Versao;
    QString ID;
    QString IDOrigem;
    QString IDDestino;
    QString Controle;
    bool ConfirmacaoEntrega = false;
    QString Tipo;
    QString Acao;
    QString Parametro1;
    QString Parametro2;
    QString Parametro3;
    QString Parametro4;
    QString Parametro5;
    QString Mensagem;

    // Resets to a fresh message: version "1" and a new identifier, everything else empty.
    void Create();
    QString ToText() const;
    // ToText() in UTF-8, as it goes on the wire, without the text in between.
    QByteArray ToUtf8() const;
    // Never fails: a text that is not a message gives empty or partial fields.
    void FromText(QStringView text);

    bool operator==(const TProtMsg&) const = default;
};

// The description of one client or router; also the element of a route table.
struct TProClienteDescricao {
    QString Grupo;
    QString SubGrupo;
    QString Nome;
    QString NomeInstancia;
    QString ID;
    QString Versao;
    QString Descricao;
    QString Propriedades;
    QString Dominio;
    QString Metodos;
    QString Eventos;
    QString RouterID;
    qint32 Disponibilidade = 0;
    platform::TDateTime DtUltimaMsg = 0;
    TComunicationType TipoComunicacao = ctApenasPontoAPonto;
    bool ConhecerRotaAoReceberMensagem = false;
    bool NomeDeInstanciaUnica = false;

    void Create();
    QString ToText() const;
    // Never fails; unreadable typed fields read as their reset values.
    void FromText(QStringView text);

    bool operator==(const TProClienteDescricao&) const = default;
};

}  // namespace vardeck
