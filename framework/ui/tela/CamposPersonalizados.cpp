/*
 * Supports fields that users add to screens: it reads a form's published definitions from the
 * database, finds the data source each one names, and works out where its control goes. A data
 * source text is a bare name or a form and a name joined by a dot; the form part picks the window
 * to search, the name part the component inside it. A position starts as a point beside a
 * reference control and is corrected once the field's own rectangle is known.
 */
#include "framework/ui/tela/CamposPersonalizados.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

#include "framework/data/QEPConnection.h"
#include "framework/data/ZOLQuery.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

namespace zol {

QList<TCampoPersonalizado> LeCamposPersonalizados(TQEPConnection& conexao, const QString& form)
{
    TZOLQuery consulta(&conexao);
    consulta.setSql(
        QStringLiteral("SELECT data_source, referencia, posicao, campo FROM tcampo_personalizado "
                       "WHERE publicado = 1 AND form = :pFORM"));
    consulta.paramByName(QStringLiteral("pFORM")).setValue(form);
    consulta.open();
    QList<TCampoPersonalizado> campos;
    for (consulta.first(); !consulta.eof(); consulta.next()) {
        campos.append({consulta.fieldByName(QStringLiteral("data_source")).asString(),
                       consulta.fieldByName(QStringLiteral("referencia")).asString(),
                       consulta.fieldByName(QStringLiteral("posicao")).asInteger(),
                       consulta.fieldByName(QStringLiteral("campo")).asString()});
    }
    return campos;
}

// Takes what follows the first dot: "FMClientes.DSClientes" gives "DSClientes". Without a dot the
// whole text is the name.
QString NomeDataSourceCampo(const QString& dataSource)
{
    const qsizetype ponto = dataSource.indexOf(QLatin1Char('.'));
    return ponto < 0 ? dataSource : dataSource.mid(ponto + 1);
}

// Cuts the dot and the name out: "FMClientes.DSClientes" gives "FMClientes". A text without a dot
// comes back whole, so it then serves as both form and name.
QString NomeFormCampo(const QString& dataSource)
{
    QString form = dataSource;
    const QString parte = QLatin1Char('.') + NomeDataSourceCampo(dataSource);
    const qsizetype onde = form.indexOf(parte, 0, Qt::CaseInsensitive);
    if (onde >= 0)
        form.remove(onde, parte.size());
    return form;
}

QObject* ComponentePorNome(const QObject* dono, const QString& nome)
{
    if (!dono || nome.isEmpty())
        return nullptr;
    // The search covers all levels of descendants, and the first match wins when names repeat.
    const QList<QObject*> componentes = dono->findChildren<QObject*>();
    const auto achado = std::find_if(componentes.begin(), componentes.end(), [&](const QObject* c) {
        return c->objectName().compare(nome, Qt::CaseInsensitive) == 0;
    });
    return achado == componentes.end() ? nullptr : *achado;
}

platform::DataSource* DataSourceCampo(QWidget& tela, const QString& dataSource)
{
    const QString nome = NomeDataSourceCampo(dataSource);
    const QString form = NomeFormCampo(dataSource);
    const QObject* dono = nullptr;
    // The class name only has to contain the form name, since Qt includes any namespace in it. An
    // empty form part is contained in every name and so means this screen. Other windows must
    // match by exact object name, case included.
    if (QString::fromLatin1(tela.metaObject()->className()).toUpper().contains(form.toUpper())) {
        dono = &tela;
    } else {
        const QList<QWidget*> janelas = QApplication::topLevelWidgets();
        const auto achada = std::find_if(janelas.begin(), janelas.end(),
                                         [&](const QWidget* w) { return w->objectName() == form; });
        dono = achada == janelas.end() ? nullptr : *achada;
    }
    return dynamic_cast<platform::DataSource*>(ComponentePorNome(dono, nome));
}

// For a reference at left 100, top 50, width 80 and height 21, position 0 gives left 90, top 29
// and the item's own index; any other position gives left 190 and the next index. A reference 35
// or taller keeps top 50.
TPosicaoCampo PosicaoCampoPersonalizado(const QRect& referencia, int posicao, int indiceItem)
{
    TPosicaoCampo p;
    if (posicao == 0) {
        p.left = referencia.left() - 10;
        p.indice = indiceItem;
    } else {
        p.left = referencia.left() + referencia.width() + 10;
        p.indice = indiceItem + 1;
    }
    p.top = referencia.height() >= 35 ? referencia.top() : referencia.top() - 21;
    return p;
}

QRect AjustaCampoForaDoLayout(QRect campo, int posicao)
{
    // At position 0 the left value marks where the field should end, so it moves back by its own
    // width: left 90 with width 120 gives -30, which the next step raises to 0.
    if (posicao == 0)
        campo.moveLeft(campo.left() - campo.width());
    campo.moveTopLeft(QPoint(std::max(campo.left(), 0), std::max(campo.top(), 0)));
    return campo;
}

}  // namespace zol
