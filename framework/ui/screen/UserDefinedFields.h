#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QObject;
class QWidget;

namespace platform {
class DataSource;
}

namespace zol {

class TQEPConnection;

// One user-defined field of a screen (a published row of tcampo_personalizado).
struct TCampoPersonalizado {
    QString data_source;  // form name, "." and the data source's name
    QString referencia;   // the control the field goes next to
    int posicao = 0;      // 0: to the left of the reference, else to its right
    QString campo;        // field of the data source's dataset
};

// The published user-defined fields of the screen named `form`, in the order the database
// returns them. The screen's name is bound, never written into the statement. Errors of
// the database propagate.
QList<TCampoPersonalizado> LeCamposPersonalizados(TQEPConnection& conexao, const QString& form);

// "FMClientes.DSClientes": the data source's name is what follows the first point (the
// whole text without one); the form's name is the text without "." + that name.
QString NomeDataSourceCampo(const QString& dataSource);
QString NomeFormCampo(const QString& dataSource);

// The owned component of that name, letter case ignored, as the screens find components.
QObject* ComponentePorNome(const QObject* dono, const QString& nome);

// The data source a row names: the screen's own when the screen's class name holds the
// form's name, else the one of the first top-level window of exactly that name. Null when
// the form or a data source of that name is not there.
platform::DataSource* DataSourceCampo(QWidget& tela, const QString& dataSource);

// Where a user-defined field goes next to its reference control (geometry in the parent):
// 10 pixels to its left (posicao 0) or right; on the reference's top when the reference is
// 35 pixels high or more, else 21 pixels above it, where its caption lines up. In a layout
// the field takes the reference item's place (left) or the next one (right).
struct TPosicaoCampo {
    int left = 0;
    int top = 0;
    int indice = 0;
};
TPosicaoCampo PosicaoCampoPersonalizado(const QRect& referencia, int posicao, int indiceItem);

// Outside a layout a field to the left ends 10 pixels before the reference, and never
// starts outside its parent.
QRect AjustaCampoForaDoLayout(QRect campo, int posicao);

// Where a field placed by hand at `campo` covers no control of its parent (`ocupados`, in
// a parent of size `area`): the place itself when it is free; else along its row, first the
// way the field was placed (left for posicao 0), then the other way, 10 pixels past each
// control in the way; with no room in the row, below the controls it would cover.
QRect LugarLivreCampo(QRect campo, const QList<QRect>& ocupados, const QSize& area, int posicao);

}  // namespace zol
