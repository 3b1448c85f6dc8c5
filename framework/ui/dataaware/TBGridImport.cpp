/*
 * Copies the column layout of one grid into the first view of another and collects a matching SQL
 * update for each column. The lines gather in a list that a local object writes out and opens when
 * the function ends, by return or by exception. Only the script text is produced here; no update
 * is run.
 */
#include "framework/ui/dataaware/TBGridImport.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include "framework/data/table/TTB.h"
#include "framework/library/Exception.h"
#include "framework/ui/dataaware/TBGrid.h"
#include "framework/ui/grid/QEPcxGrid.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/dataset/DataSet.h"
#include "platform/shell/Shell.h"

namespace zol {
namespace {

// Makes an SQL string literal by doubling the quotes inside it: D'Agua becomes 'D''Agua'.
QString entreAspas(const QString& texto)
{
    QString dobrado = texto;
    dobrado.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + dobrado + QLatin1Char('\'');
}

}  // namespace

QString ImportarGrid(TQEPcxGrid& grade, TTBGrid& origem, const QString& pastaScripts)
{
    const QString arquivo =
        QDir(pastaScripts).filePath(QStringLiteral("update") + origem.objectName() + ".txt");
    QStringList linhas{QStringLiteral(
        "--rodar update no alias do QEP 5 para mudar display conforme grid importado")};
    // The file is written whatever happened to the columns.
    struct Grava {
        // These are references, so the destructor sees every line added after the object was made.
        // Both strings are declared before it and therefore outlive it.
        const QString& arquivo;
        const QStringList& linhas;
        ~Grava()
        {
            QFile::remove(arquivo);
            QFile f(arquivo);
            if (f.open(QIODevice::WriteOnly | QIODevice::Text))
                f.write((linhas.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
            f.close();
            platform::shell().openUrl(QUrl::fromLocalFile(arquivo));
        }
    } grava{arquivo, linhas};

    // If there is no view the exception still passes through grava, and the script then holds just
    // its heading line.
    GridTableView* primeira = grade.view(0);
    if (!primeira)
        throw Exception(QStringLiteral("A grade não tem visão para receber as colunas."));
    primeira->setDataSource(origem.DataSource());
    // The cast gives null for another kind of dataset, whose own name is used instead, and also
    // when there is no dataset, which leaves the name empty.
    auto* tabela = dynamic_cast<TTB*>(origem.DataSet());
    const QString nomeTabela = tabela             ? tabela->TabelaSemDB()
                               : origem.DataSet() ? origem.DataSet()->name()
                                                  : QString();
    for (const QString& item : origem.Selected()) {
        const QStringList partes = item.split(QLatin1Char('\t'));
        const QString campo = partes.value(0).trimmed();
        if (campo.isEmpty())
            continue;
        const QString titulo = partes.value(2).remove(QLatin1Char('~'));
        GridColumn* coluna = primeira->addColumn(campo, grade.objectName() + campo);
        coluna->Caption = titulo;
        // A negative index means the source grid's model has no column for the field; the new
        // column then keeps its default width.
        const int noOrigem = origem.modelo().columnOfField(campo);
        if (noOrigem >= 0)
            coluna->Width = origem.columnWidth(noOrigem);
        linhas << QStringLiteral("Update satrib set DISCRIMINACAO = ") + entreAspas(titulo) +
                      QStringLiteral(" where arquivo = ") + entreAspas(nomeTabela) +
                      QStringLiteral("and nome = ") + entreAspas(campo) + QLatin1Char(';');
    }
    // Applied once, after the loop has set every caption and width.
    primeira->applyColumns();
    return arquivo;
}

}  // namespace zol
