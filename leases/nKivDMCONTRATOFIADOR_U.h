#pragma once
// The guarantors of a contract (CONTRATOFIADOR): entry date of a new row, the person
// group of guarantors on every post, the leave date editable.
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDMCONTRATOFIADOR : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDMCONTRATOFIADOR)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOCONTRATO;CODIGOPESSOAFIN"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT"); }
    static int PegarTipoObjeto() { return 1; }
    static void Declarar(TnDeclaracaoTabela& d);

    void DepoisConfigurar(TnFormulario& form) override;
    void ConfigurarCampo(TnField* campo) override;

protected:
    void nClientDataSetNewRecord(TnClientDataSet& ds) override;
    void nClientDataSetBeforePost(TnClientDataSet& ds) override;
    void ValidaDataBaixa();
};
