#pragma once

#include <QString>

namespace zol {

// A per-user setting kept under a key path, a section and a value name, where the
// system kept such values in the user's part of the Windows registry. Here they live in
// one settings file of the user ("zol/registro.ini" in the user's configuration folder):
// the section is the key path and the section joined by "\", the key is the value name.
// Nothing stays open between calls.
class TRegistro {
public:
    QString ChavePrimaria;  // e.g. "ZOL"
    QString Sessao;
    QString Chave;
    QString Valor;
    bool InformacaoGlobal = false;  // stored only

    void Write();
    void Gravar() { Write(); }
    QString Ler();  // empty when never written
    void Grava(const QString& zChavePrimaria, const QString& zChave, const QString& zValor,
               const QString& zSessao);
    QString Ler(const QString& zChavePrimaria, const QString& zChave, const QString& zSessao);

    static QString arquivo();  // the user's settings file
};

}  // namespace zol
