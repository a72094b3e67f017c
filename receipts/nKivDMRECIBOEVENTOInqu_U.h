#pragma once
// The tenant-side events of a receipt: the tab "Lançamentos Inquilino" of the receipt form.
#include "nKivDMRECIBOEVENTO_U.h"

#include <QStringList>

class TnKivDMRECIBOEVENTOInqu : public TnKivDMRECIBOEVENTO {
    KIV_CLASSE(TnKivDMRECIBOEVENTOInqu)
public:
    static void Declarar(TnDeclaracaoTabela& d);
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormulario& form) override;

    void getFiltroPessoa(QString& filtro) override;
    int getTipoPessoa() override { return 2; }
    void InserirPessoa() override;
    void ValidacaoCampos(TnField& campo) override;
    void ValidacaoEvento() override;

    static const QString kSemContrato, kInquilinoInvalido, kSemIncidencia, kSemInquilino, kEventoTaxa, kEventoRepasse;

protected:
    void nClientDataSetNewRecord(TnClientDataSet& ds) override;
    void nClientDataSetBeforePost(TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(TnClientDataSet& ds) override;

    // The tenant of the property's active contract (refused without one).
    void BuscarInquilino();
    int FInquilino = 0;
};
