#pragma once

// Driving the search windows in tests: shown without a modal loop, or answered from inside
// the modal loop a table's search runs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "framework/data/Connection.h"
#include "framework/ui/search/UPesquisa.h"
#include "tests/support/framework/TableFixture.h"
#include "tests/support/widgets/WindowLayout.h"

namespace searchtest {

// A window shown without a modal loop, prepared as on its first activation.
template <class Janela = zol::TFMPesquisa>
std::unique_ptr<Janela> mostra(zol::TConnection& conexao, const QString& tabela,
                               const QString& nomePesquisa = QString(),
                               const std::function<void(Janela&)>& antes = {})
{
    auto j = std::make_unique<Janela>();
    j->setConexoes(&conexao, &conexao);
    j->Xtabela = tabela;
    j->XNomePesquisa = nomePesquisa;
    if (antes)
        antes(*j);
    j->show();
    EXPECT_TRUE(QTest::qWaitFor([&j] { return j->ativada(); }));
    return j;
}

// Runs `acao` inside the modal loop of the next search window of that class; closes it
// when `acao` did not.
template <class Janela = zol::TFMPesquisa>
void quandoAberta(const std::function<void(Janela&)>& acao)
{
    QTimer::singleShot(0, [acao] {
        (void)QTest::qWaitFor([] {
            auto* aberta = qobject_cast<Janela*>(QApplication::activeModalWidget());
            return aberta && aberta->ativada();
        });
        auto* j = qobject_cast<Janela*>(QApplication::activeModalWidget());
        ASSERT_NE(j, nullptr);
        EXPECT_TRUE(j->ativada());
        acao(*j);
        if (j->isVisible())
            j->reject();
    });
}

inline void procura(zol::TFMPesquisa& j, const QString& texto)
{
    j.EPesquisa->setText(texto);
    QTest::keyClick(j.EPesquisa, Qt::Key_Return);
}

// A field of the rows found, in their order.
inline QStringList achados(zol::TFMPesquisa& j, const QString& campo = QStringLiteral("NOME"))
{
    zol::TTB* tb = j.tabelaPesquisada();
    if (!tb->active())
        return {};
    return tabletest::coluna(*tb, campo);
}

inline void salvaImagem(QWidget& janela, const QString& nome)
{
    testsupport::saveScreenshot(janela, nome);
}

}  // namespace searchtest
