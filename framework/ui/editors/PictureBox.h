#pragma once

#include <QByteArray>
#include <QLabel>
#include <QPixmap>
#include <functional>

class QAction;

namespace zol {

enum TcxImageFitMode { ifmNormal, ifmStretch, ifmProportionalStretch, ifmFit, ifmFill };

// The picture of a blob field, shown in a fit mode, with what a user does to it: load it
// from a file, paste it, copy it, save it to a file and clear it, from the context menu and
// the usual keys (Insert, Ctrl+V or Shift+Insert, Ctrl+C or Ctrl+Insert, Ctrl+X, Delete).
// The bytes are kept as they came (a JPEG stays a JPEG); a pasted picture becomes PNG.
// Bytes that hold no picture show an empty box that says so; a file that holds none is
// refused with a message and changes nothing. While read-only nothing changes it.
class TPictureBox : public QLabel {
    Q_OBJECT
public:
    explicit TPictureBox(QWidget* parent = nullptr);

    TcxImageFitMode FitMode() const { return FFitMode; }
    void setFitMode(TcxImageFitMode modo);
    bool PictureReadOnly() const { return FSomenteLeitura; }
    void setPictureReadOnly(bool on);

    // What is shown, as the field holds it: empty for no picture.
    const QByteArray& PictureBytes() const { return FBytes; }
    void setPictureBytes(const QByteArray& bytes);
    const QPixmap& Picture() const { return FPicture; }

    // The user's commands; each returns whether the picture changed.
    bool LoadFromFile(const QString& arquivo);
    bool Paste();
    void Copy() const;
    bool Cut();
    bool Clear();
    bool SaveToFile(const QString& arquivo) const;
    // Load and save with the desktop's file choosers.
    bool Load();
    void Save();

    QAction* acLoad = nullptr;
    QAction* acPaste = nullptr;
    QAction* acCopy = nullptr;
    QAction* acCut = nullptr;
    QAction* acSave = nullptr;
    QAction* acClear = nullptr;

    // Told after the user changed the picture (not after setPictureBytes).
    std::function<void()> OnChange;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool troca(const QByteArray& bytes);
    void desenha();
    void atualizaAcoes();

    QByteArray FBytes;
    QPixmap FPicture;
    TcxImageFitMode FFitMode = ifmNormal;
    bool FSomenteLeitura = false;
};

// The fit mode a dictionary names ("ifmNormal", "ifmStretch", "ifmProportionalStretch",
// "ifmFit", "ifmFill"); anything else gives the first.
TcxImageFitMode ModoDeAjuste(const QString& nome);

// The picture drawn into an area in a fit mode; a proportional stretch never enlarges a
// picture that fits.
QPixmap AjustaImagem(const QPixmap& imagem, const QSize& area, TcxImageFitMode modo);

}  // namespace zol
