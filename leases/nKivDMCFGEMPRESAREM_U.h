#pragma once
// The payment-remittance settings of a company bank account (CFGEMPRESAREM): the layout
// the account's bank offers for payment files, agreement, transmission parameter,
// environment, transfer type and the DOC limit. The configuration code is unique over
// the table (the remittances name it alone): a new row takes it from G_CFGEMPRESAREM.
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDMCFGEMPRESAREM : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDMCFGEMPRESAREM)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOCONTABANC;CODIGOCFGEMPRESAREM"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT"); }
    static int PegarTipoObjeto() { return 1; }
    static void Declarar(TnDeclaracaoTabela& d);

    void DataModuleCreate() override;
    void ConfigurarCampo(TnField* campo) override;
    void ValidarDado() override;
    // Fills the layout combo with the choices of the account's bank ("name=value" lines);
    // empty when the account has no bank. Answers the list.
    QStringList ConfigurarLeiauteNomesValores();
    // The bank code (three digits) of the row's bank account, read through its agency; empty without one.
    QString BancoDaConta() const;

protected:
    void nClientDataSetNewRecord(TnClientDataSet& ds) override;
};
