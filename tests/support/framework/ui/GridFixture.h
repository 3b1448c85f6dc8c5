#pragma once

#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "framework/data/AliasFile.h"
#include "framework/data/DictionaryIndex.h"
#include "framework/library/Globals.h"
#include "framework/ui/grid/QEPcxGrid.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/core/AppPaths.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/framework/FrameworkGlobals.h"
#include "tests/support/widgets/WindowLayout.h"

namespace gridtest {

// An open in-memory dataset of customers: CODIGO (integer, key), NOME, ATIVO ("S"/"N"),
// TIPO (a list value), SALDO (amount), NASC (date), OBS (memo).
inline std::unique_ptr<platform::DataSet> clientes(const QStringList& linhas)
{
    using namespace platform;
    auto ds = std::make_unique<DataSet>(QStringLiteral("clientes"));
    ds->fieldDefs().add(QStringLiteral("CODIGO"), FieldType::Integer).flags |= ProviderFlag::InKey;
    ds->fieldDefs().add(QStringLiteral("NOME"), FieldType::String, 40);
    ds->fieldDefs().add(QStringLiteral("ATIVO"), FieldType::String, 1);
    ds->fieldDefs().add(QStringLiteral("TIPO"), FieldType::String, 1);
    ds->fieldDefs().add(QStringLiteral("SALDO"), FieldType::Currency);
    ds->fieldDefs().add(QStringLiteral("NASC"), FieldType::Date);
    ds->fieldDefs().add(QStringLiteral("OBS"), FieldType::Memo);
    ds->open();
    for (const QString& linha : linhas) {
        const QStringList p = linha.split(QLatin1Char('|'));
        ds->append();
        const char* nomes[] = {"CODIGO", "NOME", "ATIVO", "TIPO", "SALDO"};
        for (int i = 0; i < 5 && i < p.size(); ++i)
            ds->fieldByName(QString::fromLatin1(nomes[i])).setAsString(p[i]);
        ds->post();
    }
    ds->mergeChangeLog();
    ds->first();
    return ds;
}

// The dictionary of the process for the length of a test: the tables given, then the one
// that was there (with every other global of the framework).
class DictionaryScope {
public:
    explicit DictionaryScope(zol::TArrayOfTabela tabelas)
    {
        zol::XTabelasSistema = std::move(tabelas);
    }

private:
    const testsupport::FrameworkGlobals globals_;
};

// A shown grid on a form, one view over the customers with a column per field.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.resize(900, 400);
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(new QWidget(&form));
        grid = new zol::TQEPcxGrid(&form);
        grid->setObjectName(QStringLiteral("cxGrid1"));
        layout->addWidget(grid, 1);
        view = grid->addView(QStringLiteral("cxGrid1DBTableView1"));
        view->setDataSource(&source);
        for (const char* campo : {"CODIGO", "NOME", "ATIVO", "TIPO", "SALDO", "NASC", "OBS"})
            view->addColumn(QString::fromLatin1(campo));
    }

    void show()
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    QStringList hintsExtras(zol::GridTableView& v) const
    {
        QStringList hints;
        for (int i = zol::kStandardNavigatorButtons; i < v.navigatorButtonCount(); ++i)
            hints << v.navigatorButton(i).hint;
        return hints;
    }

    int botao(zol::GridTableView& v, const QString& hint) const
    {
        return v.navigatorButtonByHint(hint);
    }

    QModelIndex celula(int linha, const QString& campo) const
    {
        return view->rows().index(linha, view->indexOf(view->columnByField(campo)));
    }

    // Opens the cell editor as a double click would and returns it.
    QWidget* editaCelula(int linha, const QString& campo)
    {
        const QModelIndex i = celula(linha, campo);
        view->tableView()->setCurrentIndex(i);
        view->tableView()->edit(i);
        QWidget* editor = QApplication::focusWidget();
        return editor;
    }

    void saveScreenshot(QWidget& w, const QString& nome) { testsupport::saveScreenshot(w, nome); }
    // The window with a popup open over it, as the user sees both; the popup is checked for
    // the faults a person would see in it.
    void saveScreenshotWithPopup(QWidget& w, QWidget& popup, const QString& nome)
    {
        // A canvas holding both, where the popup reaches beyond the window.
        const QRect janela = w.rect();
        const QRect sobre(w.mapFromGlobal(popup.mapToGlobal(QPoint(0, 0))), popup.size());
        const QRect tudo = janela.united(sobre);
        QPixmap imagem(tudo.size());
        imagem.fill(Qt::darkGray);
        {
            QPainter pintor(&imagem);
            pintor.drawPixmap(janela.topLeft() - tudo.topLeft(), w.grab());
            pintor.drawPixmap(sobre.topLeft() - tudo.topLeft(), popup.grab());
        }
        const QString arquivo =
            QDir(testsupport::screenshotFolder()).filePath(nome + QStringLiteral(".png"));
        EXPECT_TRUE(imagem.save(arquivo, "PNG")) << arquivo.toStdString();
        for (const QString& falha : testsupport::windowLayoutFaults(popup))
            ADD_FAILURE() << nome.toStdString() << ".png: " << falha.toStdString();
    }

    // The installation the grid reads its settings from: a folder of the test's own (no
    // alias file unless a test writes one).
    QString escreveAlias(const QString& conteudo)
    {
        const QString arquivo = instalacao.filePath(QStringLiteral("ZOL.ini"));
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo.toUtf8());
        return arquivo;
    }
    QTemporaryDir instalacao;
    platform::Hook<QString>::Installation pastaDoPrograma =
        platform::executableFolderHook().install(instalacao.filePath(QStringLiteral("bin")));
    platform::Hook<QString>::Installation pastaDoSistema =
        zol::systemConfigFolderHook().install(instalacao.filePath(QStringLiteral("etc")));

    const testsupport::FrameworkGlobals globals;
    testsupport::RecordingPresenter presenter;
    std::unique_ptr<platform::DataSet> ds =
        clientes({"1|Ana|S|F|10,5", "2|Bia|N|J|-3", "3|Caio|S|F|1234,56", "4|Duda|S|J|0"});
    platform::DataSource source{ds.get()};
    QWidget form;
    zol::TQEPcxGrid* grid = nullptr;
    zol::GridTableView* view = nullptr;
};

}  // namespace gridtest
