#pragma once
// The yearly replication of programmed entries: last year's entries of chosen events, raised
// by a percentage (optionally rounded to whole units), copied into the new year. Rows whose
// twin already exists in the next year are shown but cannot be marked; the marked rows are
// written in one transaction, each twin checked again inside it, and leave the grid only when
// the whole save succeeded.
#include "Acoes.h"
#include "Money.h"
#include "TnDMPowerParam.h"

class TnKivDPReplicarLctosProgramados : public TnDMPowerParamTab {
    KIV_CLASSE(TnKivDPReplicarLctosProgramados)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void ValidarDado() override;
    void Executar() override;
    void nDBGridKeyDown(int tecla, int shift) override;
    void doDBGridDblClick() override { nDBGridKeyDown(VK_RETURN, ssCtrl); }
    void nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) override;
    void nPageControlOnChanging(bool& permitir) override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

    // The new value: valor + valor × percentual / 100 to the cent (half away from zero), or to
    // whole units with `arredondar`.
    static kiv::Money ValorReplicado(kiv::Money valor, kiv::Decimal6 percentual, bool arredondar);

    void actSelTodosEventos();
    int Marcados() const { return marcados_; }

    static const QString kJaExiste, kPeriodo, kConfirmar, kSelecionarTodos;

private:
    void CarregarParametros();
    void CarregarDadosEventos();
    void DesmarcarTodosEventos();
    void ReplicaLctoProgramado();
    bool TemGemeo();
    void inverter();
    void npqPowerParamParamExit(TnpqPowerParam& conjunto, TnPowerParamItem& item);

    int ano_ = 0, empresa_ = 0, meses_ = 12, marcados_ = 0;
    QString eventos_;
    bool arredondar_ = false;
    kiv::Decimal6 percentual_;
    TnToolButton* selTodos_ = nullptr;
};
