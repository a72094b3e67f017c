#pragma once
// The events of a receipt (RECIBOEVENTO) and the base of its two tabs on the receipt form.
//
// A tab writes its row, the title the row's person lacks and the receipt's recalculation
// (amounts and balance titles from the stored events) as one transaction: a failure of any
// part leaves the event, the receipt and its titles as they were, and the form shows the
// stored amounts after every post and deletion. The side (TIPOPESSOA), the persons it admits
// and the checks of its columns come from the two sides.
#include "Acoes.h"
#include "Formulario.h"
#include "TnDMClientDataSet.h"
#include "TiposImobiliaria.h"

class TnKivDMRECIBOEVENTO : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDMRECIBOEVENTO)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGORECIBO;CODIGOPESSOAFIN;SEQ"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT;DTREFERENCIA_MAIORIGUAL;DTREFERENCIA_MENORIGUAL"); }
    static QString PegarMasterVerificaSelecao() { return QStringLiteral("RECIBO;CODIGOESCRIT;CODIGORECIBO"); }
    static int PegarTipoObjeto() { return 1; }
    static void Declarar(TnDeclaracaoTabela& d);

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormulario& form) override;
    void ValidarDado() override;

    // The operations of a side.
    virtual void getFiltroPessoa(QString& filtro) {}
    virtual int getTipoPessoa() { return 0; }  // 1 owner, 2 tenant; 0 the base (all events)
    virtual void InserirPessoa() {}
    // The check of a column the user leaves (person and event), while a row is typed: told by
    // the tab grid's column exit, and again for both columns when the row is checked for its post.
    virtual void ValidacaoCampos(TnField& campo);
    // The event-kind check (the company's standard events a side may not take).
    virtual void ValidacaoEvento() {}

    // The company's standard event codes (0 when the company has no configuration).
    int FEventoBonif = 0, FEventoRepasse = 0, FEventoAluguel = 0, FEventoTxADM = 0, FEventoMultaInqu = 0, FEventoRescisao = 0;

    static const QString kMovimentacaoPost, kMovimentacaoExclusao, kComBoleto, kReciboNaoGravado;

protected:
    // The side's SELECT (the base's with the side's condition).
    static QString Select(const QString& condicao);
    void nClientDataSetNewRecord(TnClientDataSet& ds) override;
    void nClientDataSetAfterInsert(TnClientDataSet& ds) override;
    void nClientDataSetBeforePost(TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(TnClientDataSet& ds) override;
    void nClientDataSetAfterPost(TnClientDataSet& ds) override;
    void nClientDataSetAfterDelete(TnClientDataSet& ds) override;
    void DepoisCriarFiltro(TnField& campo, QString& filtro) override;

    void carregarDadosRecibo();
    void carregarEventos();
    QString getCodigoEscrit() const;
    QString getCodigoImovel() const;
    // A column of the receipt (the master row).
    QVariant Recibo(const QString& campo) const;
    // Whether the row is being typed on a receipt's tab (the column checks run only then).
    bool Digitando() const;
    // Settlements of the receipt's titles of a side; the slip of the receipt.
    int BaixasDoLado(TTipoPessoa lado) const;
    bool ReciboComBoleto() const;
    // The incidence of the event on the side ("INQUILINO" or "PROPRIETARIO" of EVENTO).
    int Incidencia(int codigoEvento, const QString& coluna) const;
    void DefinirOperacao(int operacao);

private:
    TnLigacao saidaColuna_;
};
