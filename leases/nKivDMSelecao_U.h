#pragma once
// The selection module of this module (52): the company and the reference period the
// user works on, the temporary selection parameters other modules ask for, the period
// check of the selection dialog, the report variables of the selection and the
// company's header data for reports.

#include "Selecao.h"

class TnKivDMSelecao : public TnDMSelecao {
    KIV_CLASSE(TnKivDMSelecao)
public:
    TnKivDMSelecao();

    // The temporary parameters, never asked from the user, in this order.
    static const QStringList& Temporarios();

    bool Atualizar(TnDialogoSelecao& dlg, const QStringList& campos) override;
    void FormCloseQuery(TnDialogoSelecao& dlg, bool& podeFechar) override;
    bool ShowSelecionar(const QStringList& campos) override;
    void DepoisConfirmacao(TnDialogoSelecao& dlg) override;
    void CarregarExternalVal(TnDialogoSelecao& dlg) override;

    // The field list that Atualizar hands to the base operation (for tests).
    QStringList UltimosCamposAtualizados() const { return ultimosCampos_; }

private:
    void DeletarTemporariosSelecao();
    void RecriarTemporarioAntesDeAtualizarDMDC();
    static QStringList RemoverCamposSelecaoTemporarios(const QStringList& campos);

    QStringList ultimosCampos_;
};
