#include "framework/ui/dataaware/TBFrame.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>

namespace zol {
namespace {

void margemDoTexto(QLineEdit* edit, bool bordaLigada)
{
    const int margem = bordaLigada ? 0 : 2;
    if (edit)
        edit->setTextMargins(margem, margem, margem, margem);
}

// The control's own border, on or off. With it off an edit keeps its text clear of the
// drawn sides.
void bordaPropria(QWidget& controle, bool ligada)
{
    if (auto* edit = qobject_cast<QLineEdit*>(&controle)) {
        edit->setFrame(ligada);
        margemDoTexto(edit, ligada);
    } else if (auto* combo = qobject_cast<QComboBox*>(&controle)) {
        combo->setFrame(ligada);
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(&controle)) {
        spin->setFrame(ligada);
        margemDoTexto(spin->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly), ligada);
    } else if (auto* moldura = qobject_cast<QFrame*>(&controle)) {
        moldura->setFrameShape(ligada ? QFrame::StyledPanel : QFrame::NoFrame);
    }
}

// The control has the focus, itself or through one of its parts (a spin box's or an
// editable combo's line edit).
bool focado(const QWidget& controle)
{
    const QWidget* foco = QApplication::focusWidget();
    return foco && (foco == &controle || controle.isAncestorOf(foco));
}

}  // namespace

// Drawn over the whole control, above its parts, letting every mouse event through.
class TBFrameOverlay : public QWidget {
public:
    TBFrameOverlay(QWidget& controle, const TBFrame& frame)
        : QWidget(&controle), controle_(controle), frame_(frame)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        controle.installEventFilter(this);
        for (QObject* parte : controle.children())
            if (parte != this)
                parte->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* agora) {
            if (envolve(antes) || envolve(agora))
                update();
        });
        acompanha();
    }

    void acompanha()
    {
        setGeometry(controle_.rect());
        raise();
        update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &controle_) {
            switch (event->type()) {
                case QEvent::ChildAdded:
                    if (QObject* parte = static_cast<QChildEvent*>(event)->child(); parte != this)
                        parte->installEventFilter(this);
                    acompanha();
                    break;
                case QEvent::Resize:
                case QEvent::PaletteChange:
                    acompanha();
                    break;
                default:
                    break;
            }
        } else if (event->type() == QEvent::ZOrderChange) {
            // A part the control raises as it lays itself out (a scroll area's scroll bars)
            // goes back under the frame.
            raise();
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override
    {
        const bool foco = focado(controle_);
        const int lados = foco ? frame_.FocusBorders : frame_.NonFocusBorders;
        const TBFrame::Style estilo = foco ? frame_.FocusStyle : frame_.NonFocusStyle;
        QPainter p(this);
        auto desenha = [&](const QRect& r, const QColor& cor) {
            p.setPen(cor);
            if (lados & TBFrame::LeftBorder)
                p.drawLine(r.topLeft(), r.bottomLeft());
            if (lados & TBFrame::TopBorder)
                p.drawLine(r.topLeft(), r.topRight());
            if (lados & TBFrame::RightBorder)
                p.drawLine(r.topRight(), r.bottomRight());
            if (lados & TBFrame::BottomBorder)
                p.drawLine(r.bottomLeft(), r.bottomRight());
        };
        const QPalette& cores = controle_.palette();
        const QRect fora = rect();
        if (estilo == TBFrame::Etched) {
            // An etched side is a dark line with a light one just inside it.
            desenha(fora.adjusted(1, 1, 0, 0), cores.color(QPalette::Light));
            desenha(fora.adjusted(0, 0, -1, -1), cores.color(QPalette::Dark));
        } else {
            desenha(fora, cores.color(QPalette::Shadow));
        }
    }

private:
    bool envolve(const QWidget* w) const
    {
        return w && (w == &controle_ || controle_.isAncestorOf(w));
    }

    QWidget& controle_;
    const TBFrame& frame_;
};

TBFramedControl::~TBFramedControl()
{
    delete FDesenho;  // it reads Frame, which goes with this part of the control
}

void TBFramedControl::applyFrame()
{
    bordaPropria(FControle, !Frame.Enabled);
    if (Frame.Enabled && !FDesenho)
        FDesenho = new TBFrameOverlay(FControle, Frame);
    if (FDesenho) {
        FDesenho->setVisible(Frame.Enabled);
        FDesenho->acompanha();
    }
    FControle.update();
}

void EstiloPlano(TBFramedControl& controle)
{
    controle.Frame.NonFocusBorders = TBFrame::AllBorders;
    controle.Frame.NonFocusStyle = TBFrame::Etched;
    controle.Frame.Enabled = true;
    controle.Frame.NonFocusColor = clWindow;
    controle.applyFrame();
}

void EstiloAjusta(TBFramedControl& controle)
{
    controle.Frame.NonFocusBorders = TBFrame::BottomBorder;
    controle.Frame.NonFocusStyle = TBFrame::Box;
    controle.Frame.Enabled = false;
    controle.applyFrame();
}

}  // namespace zol
