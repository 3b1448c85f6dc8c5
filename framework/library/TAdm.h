#pragma once

#include <QObject>
#include <QString>

#include "platform/core/DateTime.h"
#include "platform/dataset/DataSetTypes.h"

namespace zol {

// Decides which controls of a screen the current user may use. The rule travels in each
// control's name: its third character is the access level the control needs, its fourth
// whether it works while the screen's dataset is being edited (1) or browsed (0).
class TAdm : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Nivel READ Nivel WRITE SetNivel)
    Q_PROPERTY(QString Modulo READ Modulo WRITE SetModulo)
    Q_PROPERTY(int Usuario READ Usuario WRITE SetUsuario)
    Q_PROPERTY(bool JustificaExclusao READ JustificaExclusao WRITE SetJustificaExclusao)
    Q_PROPERTY(bool Log READ Log WRITE SetLog)

public:
    explicit TAdm(QObject* owner = nullptr);

    int Nivel() const { return FNivel; }  // the current user's access level
    void SetNivel(int valor) { FNivel = valor; }
    QString Modulo() const { return FModulo; }
    void SetModulo(const QString& valor) { FModulo = valor; }
    int Usuario() const { return FUsuario; }
    void SetUsuario(int valor) { FUsuario = valor; }
    bool JustificaExclusao() const { return FJustificaExclusao; }
    void SetJustificaExclusao(bool valor) { FJustificaExclusao = valor; }
    bool Log() const { return FLog; }
    void SetLog(bool valor) { FLog = valor; }

    // True unless the third or fourth character of the name sorts after "9": digits pass,
    // and so does a name too short to have them.
    static bool Verificar(const QString& nome);

    // True when the name carries two digits at its third and fourth characters, the level
    // reaches the first and the second matches the state (1 for any state but browsing, 0
    // for browsing). A name without those two digits is refused.
    static bool Nivel_Acesso(int nivel, const QString& nome, platform::DataSetState estado);
    bool Nivel_Acesso(const QString& nome, platform::DataSetState estado) const;

    // An entry point the screens call for their operations; it records nothing.
    void LogSistema(int codEmpresa, const QString& codModulo, const QString& historico,
                    int codOperacao, platform::TDateTime data, int codUsuario);

private:
    int FNivel = 0;
    QString FModulo;
    int FUsuario = 0;
    bool FJustificaExclusao = false;
    bool FLog = false;
};

}  // namespace zol
