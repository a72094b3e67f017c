#pragma once
// The programmed entries (LCTOPROGRAMADO): an event group with one value applied to a property
// over a span of competences, either on the tenant's side (with the owner-side events that pass
// it on) or on the owner's. The form keeps the two groups exclusive; checks on post: events,
// span, value, the group's event, the property for rent and receipts already made in the span.
#include "Acoes.h"
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDMLCTOPROGRAMADO : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDMLCTOPROGRAMADO)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOIMOVEL;SEQ"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT"); }
    static int PegarTipoObjeto() { return 1; }
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);
    static void Declarar(TnDeclaracaoTabela& d);

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormulario& form) override;
    void ConfigurarCampo(TnField* campo) override;
    void ValidarDado() override;

    static const QString kSintetico, kSemIncidencia, kNenhumEvento, kImovelInvalido;

protected:
    void nClientDataSetNewRecord(TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(TnClientDataSet& ds) override;

private:
    void EnableInquilino();
    void EnableProprietario();
    void EnableCalcPro();
    void EnabledLCTOInquilino();
    void EnabledLCTOProprietario();
    void validarEventos();
    void validarEvento(const QString& campo, const QString& incidencia);
    void validarOutros();
    void validarImovel();
    bool sim(const char* campo) const;
    bool digitando() const;
    void campoMudou(TnField& f) { ChecarConfigurarCampo(&f); }
};
