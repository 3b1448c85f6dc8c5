/*
 * Pins the fields of the router's three administrative messages: the announcement, the removal and
 * the credential request. Each case pairs a built message with its expected fields, and one loop
 * compares them through fieldsOf, then checks separately whether the message got an id.
 */
#include <gtest/gtest.h>

#include "service/router/RouterMessages.h"
#include "tests/support/QtPrinters.h"

using namespace vardeck;

namespace {

// Fills the five texts without which the engine ignores an announcement; the single id serves as
// name and instance too.
TProClienteDescricao describedAs(const QString& id)
{
    TProClienteDescricao d;
    d.Grupo = "Router";
    d.SubGrupo = "Router.SubGrupo";
    d.Nome = id;
    d.NomeInstancia = id;
    d.ID = id;
    return d;
}

// Every field of a message but its id, in the order of its text form.
QStringList fieldsOf(const TProtMsg& m)
{
    // Thirteen positional entries, so the expected lists below must keep this order: entry 5 is
    // the confirmation flag as "0" or "1", entry 13 is Mensagem.
    return {
        m.Versao,     m.IDOrigem,   m.IDDestino,  m.Controle,   m.ConfirmacaoEntrega ? "1" : "0",
        m.Tipo,       m.Acao,       m.Parametro1, m.Parametro2, m.Parametro3,
        m.Parametro4, m.Parametro5, m.Mensagem};
}

TEST(RouterMessages, EachMessageOfTheRouterAsItsPeersReadIt)
{
    const TProClienteDescricao router = describedAs("R1"), client = describedAs("C1");
    const struct {
        const char* what;
        TProtMsg message;
        QStringList fields;
        bool fresh;
    } cases[] = {
        {"announcement",
         router_messages::announcement("R1", router),
         {"1", "R1", "ROUTER", "", "0", "sys.router", "add", "", "", "", "", "", router.ToText()},
         true},
        {"removal",
         router_messages::removal(client),
         {"1", "C1", "ROUTER", "", "0", "sys.router", "del", "", "", "", "", "", client.ToText()},
         true},
        {"credential request",
         router_messages::credentialRequest("R1", true),
         {"1", "R1", "", "", "0", "sys.router", "credencial", "", "", "", "", "", ""},
         true},
        {"credential request, as kept",
         router_messages::credentialRequest("R1", false),
         {"", "R1", "", "", "0", "sys.router", "credencial", "", "", "", "", "", ""},
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fieldsOf(c.message), c.fields) << c.what;
        // Ids are not compared by value: a fresh message must have one, while the kept request has
        // neither id nor version.
        EXPECT_EQ(c.message.ID.isEmpty(), !c.fresh) << c.what;
    }
}

}  // namespace
