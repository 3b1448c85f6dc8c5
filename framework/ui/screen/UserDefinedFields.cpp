/*
 * Reads the user-defined fields the database lists for a screen, finds the data source each one
 * names and works out where its control goes. The data_source text is split into a form name and a
 * component name, which lead to a component of the screen or of another top-level window.
 * Placement is geometry on the values passed in: a position beside the reference, a correction
 * outside layouts, then a search for a spot that covers no control.
 */
#include "framework/ui/screen/UserDefinedFields.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <optional>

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

QString NomeDataSourceCampo(const QString& dataSource)
{
    const qsizetype ponto = dataSource.indexOf(QLatin1Char('.'));
    return ponto < 0 ? dataSource : dataSource.mid(ponto + 1);
}

QString NomeFormCampo(const QString& dataSource)
{
    // "A.B.C" gives the name "B.C" and the form "A". Text without a point has no match here and
    // comes back whole, so form and data source then share one name.
    QString form = dataSource;
    const QString parte = QLatin1Char('.') + NomeDataSourceCampo(dataSource);
    const qsizetype onde = form.indexOf(parte, 0, Qt::CaseInsensitive);
    if (onde >= 0)
        form.remove(onde, parte.size());
    return form;
}

QObject* ComponentePorNome(const QObject* dono, const QString& nome)
{
    // An empty name would otherwise match the first child that has no object name.
    if (!dono || nome.isEmpty())
        return nullptr;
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
    // The class name may carry a namespace or a prefix, so containing the form's name is enough
    // here; the windows below must match exactly, letter case included.
    if (QString::fromLatin1(tela.metaObject()->className()).toUpper().contains(form.toUpper())) {
        dono = &tela;
    } else {
        const QList<QWidget*> janelas = QApplication::topLevelWidgets();
        const auto achada = std::find_if(janelas.begin(), janelas.end(),
                                         [&](const QWidget* w) { return w->objectName() == form; });
        dono = achada == janelas.end() ? nullptr : *achada;
    }
    // The cast gives null for a component of another type, just as for a missing one.
    return dynamic_cast<platform::DataSource*>(ComponentePorNome(dono, nome));
}

// With a reference at left 100, top 50, 80 wide and 21 high, posicao 0 gives left 90 and posicao 1
// gives left 190, both with top 29. For posicao 0 the left value is where the field must end, not
// start: its width is not known here.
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
    // A field 60 wide placed at 90 moves to 30; one 120 wide would start at -30 and is held at 0.
    if (posicao == 0)
        campo.moveLeft(campo.left() - campo.width());
    campo.moveTopLeft(QPoint(std::max(campo.left(), 0), std::max(campo.top(), 0)));
    return campo;
}

namespace {

constexpr int kFolgaCampo = 10;

const QRect* controleCoberto(const QRect& campo, const QList<QRect>& ocupados)
{
    const auto coberto = std::find_if(ocupados.begin(), ocupados.end(),
                                      [&](const QRect& r) { return r.intersects(campo); });
    return coberto == ocupados.end() ? nullptr : &*coberto;
}

// The first free place along the row, hopping past each control in the way; none when the
// row has no room that way. Each hop moves past the control it met, so the walk ends.
std::optional<QRect> livreNaLinha(QRect campo, const QList<QRect>& ocupados, const QSize& area,
                                  bool paraEsquerda)
{
    while (QRect(QPoint(0, 0), area).contains(campo)) {
        const QRect* coberto = controleCoberto(campo, ocupados);
        if (!coberto)
            return campo;
        // QRect::right() is the last pixel inside, hence the + 1. Past a control at left 100 and
        // 50 wide, a field 80 wide goes to 160 on the right or to 10 on the left, leaving ten free
        // pixels either way.
        campo.moveLeft(paraEsquerda ? coberto->left() - kFolgaCampo - campo.width()
                                    : coberto->right() + 1 + kFolgaCampo);
    }
    return std::nullopt;
}

}  // namespace

QRect LugarLivreCampo(QRect campo, const QList<QRect>& ocupados, const QSize& area, int posicao)
{
    // A field past the parent's right edge comes back inside it first.
    campo.moveLeft(std::max(0, std::min(campo.left(), area.width() - campo.width())));
    const bool paraEsquerda = posicao == 0;
    if (auto livre = livreNaLinha(campo, ocupados, area, paraEsquerda))
        return *livre;
    if (auto livre = livreNaLinha(campo, ocupados, area, !paraEsquerda))
        return *livre;
    // Both walks worked on copies, so this one starts again from the clamped place. Each step goes
    // below the control it met, so the top only grows and the loop ends; the height of the area is
    // not looked at.
    while (const QRect* coberto = controleCoberto(campo, ocupados))
        campo.moveTop(coberto->bottom() + 1 + kFolgaCampo);
    return campo;
}

}  // namespace zol
