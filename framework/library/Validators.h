#pragma once

#include <QString>

namespace zol {

// Brazilian document numbers and fiscal codes. The validators answer False for any text
// that is not what they check, letters included; none of them raises.
bool VESTADO(const QString& uf);     // empty, or found at an odd position of the unit codes
bool VerificaUF(const QString& uf);  // one of the 28 codes, exact
bool VCGC(const QString& cnpj);      // empty, or 14 digits with valid check digits
bool VCPF(const QString& cpf);       // empty, or 11 digits with valid check digits
bool VerificaCPF_CNPJ(const QString& documento);  // an 11-digit CPF or a 14-digit CNPJ
bool VPIS(const QString& pis);
bool VerificaCEP(const QString& cep,
                 const QString& uf);  // the CEP's prefix lies in the unit's range
bool VerificaCFOP(int cfop);
bool VerificaCFOPRetorno(const QString& cfop);
bool VerificaCST(const QString& cst);
bool VerificaCSO(const QString& csosn);
bool VerificaCST_IPI(bool saida, const QString& cst);
bool VerificaSitTributaria(const QString& situacao);  // a rate other than zero, or a listed code
// The state registration by the state's check-digit rules; with `mostrarMensagens` a
// rejected one is explained in a message box titled "Informação".
bool VerificaIE(const QString& inscricao, const QString& uf, bool mostrarMensagens);

}  // namespace zol
