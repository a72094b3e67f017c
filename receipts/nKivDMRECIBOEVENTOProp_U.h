#pragma once
// The owner-side events of a receipt: the tab "Lançamentos Proprietários" of the receipt form.
#include "nKivDMRECIBOEVENTO_U.h"

#include <QStringList>

class TnKivDMRECIBOEVENTOProp : public TnKivDMRECIBOEVENTO {
    KIV_CLASSE(TnKivDMRECIBOEVENTOProp)
public:
    static void Declarar(TnDeclaracaoTabela& d);
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormulario& form) override;

    void getFiltroPessoa(QString& filtro) override;
    int getTipoPessoa() override { return 1; }
    void InserirPessoa() override;
    void ValidacaoCampos(TnField& campo) override;
    void ValidacaoEvento() override;

    static const QString kProprietarioInvalido, kSemIncidencia, kSemProprietario, kEventoBonificacao, kEventoAluguel, kEventoMulta;

protected:
    void nClientDataSetNewRecord(TnClientDataSet& ds) override;
    void nClientDataSetBeforePost(TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(TnClientDataSet& ds) override;

    // The property's active owners with a share, as texts.
    void BuscarProprietarios();
    QStringList FProprietarios;
};
