#pragma once

#include <QString>
#include <QStringList>

namespace zol {

// Code tables of invoices for combo boxes: each line is the text shown, a tab and the value
// stored. Every call returns a new list.
QStringList ListaTipoItem();
QStringList ListaCST_IPI();
QStringList ListaCST_PIS();
QStringList ListaCST_COFINS();
QStringList ListaModalidadeICMS();
QStringList ListaModalidadeICMS_ST();
QStringList ListaCST_ICMS_SimplesNacional();
QStringList ListaOrigem();
QStringList ListaFretePorConta();

// Freight payer between the framework's numbering (1, 2, 3, 10) and that of the SPED files
// and the electronic invoice (0, 1, 2, 9); a text that is no number counts as 10.
int ConverterFretePorConta_QEPParaSped(const QString& codigo);
int ConverterFretePorConta_QEPParaNFe(const QString& codigo);
int ConverterFretePorConta_NFeParaQEP(const QString& codigo);

// Whether a product's tax situation code may still be changed.
bool VerificarPermissaoAlteracaoCSTPisCofins(const QString& cst);
bool VerificarPermissaoAlteracaoCSTICMS(const QString& cst);
bool VerificarPermissaoAlteracaoCSTIPI(const QString& cst);

QString NomeFormularioToStr(int formulario);  // empty for 0 and unknown codes

enum class TMetodoReposicao { mr0 = 0, mr1 = 1, mr2 = 2 };
int MetodoReposicaoToInt(TMetodoReposicao metodo);  // 0 -> -1, 1 -> 1, 2 -> 0
TMetodoReposicao IntToMetodoReposicao(int valor);   // 0 -> 2, 1 -> 1, others -> 0

}  // namespace zol
