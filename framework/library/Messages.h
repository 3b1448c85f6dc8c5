#pragma once

#include <QString>

namespace zol {

// The framework's message boxes and wait window, shown through the installed
// MessagePresenter. Sizes are the caller's: scripts and controls pass 396 x 860, the
// framework's own error reports 385 x 860.

// Information box titled "Informação"; a visible wait window steps aside while it shows
// and comes back afterwards, also when the dialog fails. Returns an empty text.
QString MsgInfo(const QString& texto, int altura = 396, int largura = 860, bool html = false);
// Information box with the caller's title; the wait window steps aside as for MsgInfo.
void MsgInfo2(const QString& texto, const QString& titulo, int altura = 396, int largura = 860,
              bool html = false);
void MsgErro(const QString& texto, const QString& titulo, int altura = 385,
             int largura = 860);  // plain text
// "Sim" / "Não": True only for "Sim".
bool MsgConfirmacao(const QString& texto, int altura = 396, int largura = 860, bool html = false);
// "OK" / "Cancelar" behind an agreement check box; a visible wait window stays visible.
bool MsgConfirmacaoComTexto(const QString& texto, const QString& captionConfirmacao,
                            int altura = 396, int largura = 860, bool html = false);
bool MsgConfirmacao2(const QString& texto, int altura = 396, int largura = 860, bool html = false);

// The input box: true, with the typed text in `valor`, when the user confirmed it.
bool InputQuery(const QString& titulo, const QString& prompt, QString& valor);

// The wait window: one window for every call, the gauge shown only for a maximum other
// than 0. It stays until FechaMensagem (harmless when there is none) or shut-down.
void Mensagem(const QString& texto, int posicao = 0, int maximo = 0);
void FechaMensagem();

}  // namespace zol
