#pragma once
// The variable entries (LCTOFIXO): one event with one value for one property and competence,
// taken by the month's receipt. Checks on post: event kind and incidence, the isolated-expenses
// receipt, receipts already made in the month, the property for rent, the value and, for the
// tenant, a contract in force in the competence.
#include "Acoes.h"
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDMLCTOFIXO : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDMLCTOFIXO)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOIMOVEL;SEQ"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT"); }
    static int PegarTipoObjeto() { return 1; }
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);
    static void Declarar(TnDeclaracaoTabela& d);

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormulario& form) override;
    void ConfigurarAutoValor() override;
    void ValidarDado() override;

    static const QString kSintetico, kSemIncidenciaInquilino, kSemIncidenciaProprietario, kIsoladoDesconta, kReciboNaCompetencia,
        kNaoLocacao, kValorInvalido, kImovelVago;

protected:
    void nClientDataSetBeforeDelete(TnClientDataSet& ds) override;

private:
    void validarcampos();
    void validarimovel();
    void validarevento();
    void validarcontrato();
};
