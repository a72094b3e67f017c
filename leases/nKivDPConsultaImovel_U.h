#pragma once
// The property query: the company's properties found by person, development, address
// parts, contract state, reference, block and plot, each as a grey header band followed
// by one row per combination of owner, active-contract tenant and guarantor (a name
// repeated from the row above is left blank, within one property only). From a row the
// user opens the property's editing module or the receipt preview. Writes nothing.
#include "TnDMPowerParam.h"

class TnKivDPConsultaImovel : public TnDMPowerParamGrid {
    KIV_CLASSE(TnKivDPConsultaImovel)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void Executar() override;
    // A run from the form works on the company of the current selection.
    bool ExecutarExterno() override;
    void doDBGridDblClick() override { AbrirImovel(); }
    void nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) override;

    void AbrirImovel();
    void actPreviaRecibo();
    // The text of a header band: "7 - Rua ( Quadra 3 Lote 12 )".
    QString TextoFaixa(int linha) const;

    static const QString kSelecioneImovel;

private:
    void CarregarParametros();
    void ChecarListaContrato();
    void CarregarDados();
    int FCodigoEscrit = 0, FCodigoPessoaFin = 0, FCodigoEmpre = 0, FNumero = 0;
    QString FLogradouro, FComplemento, FBairro, FReferenciaImovel, FQuadra, FLote;
    bool FComContrato = false, FSemContrato = false;
    TnToolButton *FToolBtnImovel = nullptr, *FToolBtnPrevia = nullptr;
};
