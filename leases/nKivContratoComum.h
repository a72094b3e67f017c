#pragma once
// Helpers shared by the lease-contract modules: receipt counts, person groups, the audit
// log hand-over, a transaction around a dataset's database write and dictionary entries
// of work-grid fields.
#include "DataSet.h"
#include "TnDMPowerParam.h"
#include "BaseImobiliaria.h"
#include "TiposBase.h"

#include <QString>
#include <functional>

namespace nKivContrato {

// Receipts of a contract (and property); `aditivo` < 0 counts the receipts of amendments
// 0 and 1 (a contract whose current amendment is not known yet).
int ContarRecibos(int codigoEscrit, int codigoImovel, int codigoContrato, int aditivo);

// The property of a contract (0 when the contract is not stored).
int ImovelDoContrato(int codigoEscrit, int codigoContrato);

// Puts a person into a person group (nothing when already there).
void ColocarNoGrupo(int codigoPessoa, TTipoGrupoPessoa grupo);

// Hands the current row of a dataset to the audit log of the real-estate base package.
void RegistrarLog(const QString& tabela, const TnClientDataSet& ds, const QString& camposChave);

// Wraps the database writer of a dataset so that each write and the module's extra work
// (`antes` before the row is written, `depois` after it) form one transaction: any failure
// rolls all of it back and is raised again.
using TnEtapaGravacao = std::function<void(TnClientDataSet&, TnGravacao&)>;
void GravarEmTransacao(TnClientDataSet& ds, TnEtapaGravacao antes, TnEtapaGravacao depois);

// Gives a work-grid field a data-dictionary entry (its label, list of values and lookup),
// when the dictionary is loaded; the entry's name is kept on the field in any case.
void AplicarDicionario(TnField& campo, const char* entrada);

// The hidden company parameter of a process ("pCodigoEscrit") takes the company of the
// current selection (report variable "pCodigoEscrit") when there is one; otherwise it
// keeps what it holds.
void EmpresaDaSelecao(TnDMPowerParam& dp);

}  // namespace nKivContrato
