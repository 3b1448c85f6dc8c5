#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QString>

#include "framework/ui/dataaware/TBFrame.h"
#include "framework/ui/dataaware/TBSupport.h"

class QLabel;

namespace zol {

class PictureValidator;

// The data-entry edit of the framework's screens: bound to one field of a data source,
// read-only and picture mask from the dictionary (Ajusta), focus colours from the library.
class TTBEdit : public QLineEdit, public TBFieldControl, public TBFramedControl {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
    Q_PROPERTY(QString Text READ text WRITE Digita)
    Q_PROPERTY(QString Picture READ Picture WRITE setPicture)
    Q_PROPERTY(QString Arquivo MEMBER Arquivo)
    Q_PROPERTY(QString _displayMask MEMBER _displayMask)
    Q_PROPERTY(bool _FixaCor MEMBER _FixaCor)
    Q_PROPERTY(QString _Descricao MEMBER _Descricao)
    Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)

public:
    explicit TTBEdit(QWidget* parent = nullptr);
    ~TTBEdit() override;

    platform::Field* Field() const { return FLink.field(); }

    QString Arquivo;        // free text kept for the screen
    QString _displayMask;   // stored
    bool _FixaCor = false;  // focus colouring never applies
    QString _Descricao;     // the field's description, after Ajusta
    QString _Text() const { return text(); }

    // The picture mask the edit enforces; empty for none.
    const QString& Picture() const { return FPicture; }
    void setPicture(const QString& mascara);

    // The edit's own border (EstiloAjusta), then read-only, picture mask and description of
    // the bound field from the dictionary when the data source's dataset is a TTB; the
    // argument is not used.
    Q_INVOKABLE virtual void Ajusta(const QString& PTabela = QString());
    void Loaded();
    Q_INVOKABLE void Exit() { DoExit(); }
    // The text as if the user had typed it (a script's Text): the field gets it on leaving.
    void Digita(const QString& texto);  // the leave handling, as when the focus goes

protected:
    // Focus entry and exit (the exit writes a pending edit into the field first).
    virtual void DoEnter();
    virtual void DoExit();
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void initStyleOption(QStyleOptionFrame* option) const override;
    void mostraCampo();
    void gravaCampo();
    void coresAoSairDoEdit();

private:
    void aoEditar(const QString& texto);

    QString FPicture;
    QPointer<PictureValidator> FValidador;
    QPointer<QLabel> FLabel;  // kept for the screen
    QString FTexto;           // kept for the screen
};

// The etched look of an edit: its frame on, all four sides drawn etched while it is not
// focused, on the window colour. Nothing for null.
void EstiloEdit(TTBEdit* edit);

}  // namespace zol
