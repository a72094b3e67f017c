#pragma once
// A company's bank-slip configurations (EMPRESACFGBOLETO): one per company bank account
// and wallet, with what the bank needs for a slip and for the remittance file. The lists
// that differ per bank (wallet, document kind, issuing, collection type, protest) follow
// the bank of the chosen account; the wallet sets its collection type; the our-number
// never goes down; the events left out of the slip detail are a detail tab.
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDMEMPRESACFGBOLETO : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDMEMPRESACFGBOLETO)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOEMPRESACFGBOLETO"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT"); }
    static int PegarTipoObjeto() { return 1; }
    static void Declarar(TnDeclaracaoTabela& d);

    static const QString kNossoNumeroMenor, kDiasBaixa;
    // The placeholders of the two instruction fields, as the list dialog offers them (sorted).
    static QStringList MacrosInstrucoes();
    static QStringList MacrosInstrucoesBonificacao();
    // The same placeholders as the items of the field's context menu, in the form's order.
    static QStringList MenuInstrucoes();
    static QStringList MenuInstrucoesBonificacao();
    // The part of a chosen placeholder line appended to the text: from its first "[" on.
    static QString TagDaMacro(const QString& linha);
    // The form's own protest list, used until a bank is known.
    static const QString kProtestoPadrao;

    // The three-digit bank of the configuration's account (empty when the account has
    // none, or no account is chosen).
    QString Banco();
    // The per-bank lists and the rules that follow the bank.
    void AtualizarListasBanco();
    void RegraProtesto();
    void RegraJuro(bool limpar = true);
    void RegraMulta(bool limpar = true);
    void RegraVariacaoCarteira();
    void RegraDetalheEventos();
    void RegraBaixaDevolucao();
    // Appends the tag of a placeholder line to an instruction field.
    void InserirMacro(const QString& campo, const QString& linha);

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormulario& form) override;
    void ConfigurarCampo(TnField* campo) override;
    void ConfigurarAutoValor() override;
    void ValidarDado() override;

protected:
    void nClientDataSetNewRecord(TnClientDataSet& ds) override;

private:
    bool comDetalheEventos() const;
    void escolherMacro(TnField& campo, const QStringList& macros);
    TnPageControl* paginas_ = nullptr;
};
