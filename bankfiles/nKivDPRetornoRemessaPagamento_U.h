#pragma once
// "Retorno Arquivo Remessa Bancária - Pagamentos": reads the bank's return of a payment
// remittance, shows each payment it answers with the bank's answer and records the answers
// on the remittance items (REMESSADET.CODIGORETORNO and STATUS: 1 accepted, 2 rejected).
//
// A rejected payment gives its titles back to the owner payouts (its own payout links are
// undone, so the titles are offered again) and the financial posting of its remittance is
// reverted; what the bank accepted of that remittance is posted again at once, so the books
// keep exactly the payments that were made (docs/remessa-pagamentos.md). The save is one
// transaction: any failure leaves every item, title and posting as it was.
#include "Money.h"
#include "TnDMPowerParam.h"

#include <QDate>

class TnKivDPRetornoRemessaPagamento : public TnDMPowerParamTab {
    KIV_CLASSE(TnKivDPRetornoRemessaPagamento)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);
    static QString PegarVerificaSelecao() { return QStringLiteral("CodigoEscrit"); }

    static const QString kSemRetorno, kEfetivado;

    // The bank's answer as a row records it: "BD" is stored as "00", "Crédito ou Débito
    // Efetivado", accepted; a blank code is no valid answer (status empty); any other code is
    // kept with the bank's description, accepted with the success flag, else rejected.
    struct TResposta {
        QString codigo, descricao;
        QVariant status;  // null: no valid answer; 1 accepted; 2 rejected
    };
    static TResposta Responder(const QString& codigo, const QString& descricao, bool sucesso);

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void Executar() override;
    bool ExecutarExterno() override;
    void actGravarExecute() override;
    void nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) override;

private:
    void esvaziar();
    bool removendo_ = false;
};
