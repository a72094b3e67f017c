/*
 * Builds the invoice screen once its form exists, then keeps the note's lock and the three totals
 * in step with the current row. DepoisConfigurar checks the company, locks the fields, creates the
 * detail grids and the totals panel, and ends by calling ConfigurarCampo with null, which stands
 * for the whole row rather than one field. SetarTotalizadores does nothing until both the panel
 * and an open dataset exist, so it can be called early.
 */
#include "nKivDMNOTASERVICO_U.h"

#include "ListaNotaFiscal.h"
#include "Relatorios.h"

KIV_REGISTRAR_MODULO(TnKivDMNOTASERVICO)

void TnKivDMNOTASERVICO::Declarar(TnDeclaracaoTabela& d) {
    kiv::notas::DeclararNota(d, kiv::notas::TabelaNota::Nota, false);
    d.DefAdic.Menus = {{.Caption = QStringLiteral("Nota Fiscal"),
                        .Category = QStringLiteral("02 Movimentos\\45 -Faturamento"),
                        .Index = 10,
                        .Modulo = QStringLiteral("nKiv")}};
}

void TnKivDMNOTASERVICO::DepoisConfigurar(TnFormulario& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    bool ok = false;
    int empresa = nDMDBXDataModel().ExternalVar(QStringLiteral("pCODIGOESCRIT")).toInt(&ok);
    // Without a numeric company selected, the check below still runs, with company 0.
    if (!ok) empresa = 0;
    ValidarEscritorioPodeGerarNotaFiscal(empresa, kiv::db::TnDMConexao::Atual());
    // An empty result must not start a new row, since invoices are not created here.
    nClientDataSet.InserirSeVazio = false;
    ConfigurarActionForm({nActFInserir, nActFExcluir}, false);
    for (const auto& f : nClientDataSet.Campos()) {
        const QString n = f->FieldName().toUpper();
        // The note is left out because its lock depends on the row and is set in ConfigurarCampo.
        if (n != QStringLiteral("SERIENOTASERV") && n != QStringLiteral("NUMERONOTASERV") && n != QStringLiteral("OBSERVNOTA"))
            EdReadOnlyField(f->FieldName(), true);
    }
    form.AlinharFrame(QStringLiteral("DATAEMISSAONOTA"), QStringLiteral("PERIODONOTA"), 21);
    form.BarraStatusVisivel = false;
    // The lower half: the taxes in a panel 400 pixels wide on the right, the services in the rest.
    auto* paginas = form.CriarPageControl(QStringLiteral("nPageControlDetalhes"), 240);
    paginas->Paineis = true;
    const QString ligacao = QStringLiteral("CODIGOESCRIT;SERIENOTASERV;NUMERONOTASERV");
    // The order matters: the width of 400 goes to the first tab, which has to be the taxes.
    CriarDetalhe(QStringLiteral("TnKivDMNOTASERVICOIMPOSTO"), ligacao, GetSufixo(), paginas);
    CriarDetalhe(QStringLiteral("TnKivDMNOTASERVICOITEM"), ligacao, GetSufixo(), paginas);
    if (!paginas->Tabs().empty()) paginas->Tabs().front()->Largura = 400;
    FPanelTotal = form.CriarPainelTotais(QStringLiteral("FPanelTotal"));
    FPanelTotal->Adicionar(QStringLiteral("EditTotal"), kTotalLiquido);
    FPanelTotal->Adicionar(QStringLiteral("EditTotal1"), kTotalImpostos);
    FPanelTotal->Adicionar(QStringLiteral("EditTotal2"), kTotalServicos);
    SetarTotalizadores();
    ConfigurarCampo(nullptr);
}

void TnKivDMNOTASERVICO::SetarTotalizadores() {
    if (!FPanelTotal || !nClientDataSet.Active()) return;
    FPanelTotal->Definir(QStringLiteral("EditTotal"), Campo(QStringLiteral("VALORLIQUIDO")).AsMoney());
    FPanelTotal->Definir(QStringLiteral("EditTotal1"), Campo(QStringLiteral("VALORIMPOSTO")).AsMoney());
    FPanelTotal->Definir(QStringLiteral("EditTotal2"), Campo(QStringLiteral("VALORBRUTO")).AsMoney());
    FPanelTotal->Avisar();
}

void TnKivDMNOTASERVICO::ConfigurarCampo(TnField* campo) {
    TnDMClientDataSet::ConfigurarCampo(campo);
    if (!nClientDataSet.Active()) return;
    if (!campo || campo->FieldName().compare(QStringLiteral("OBSERVNOTA"), Qt::CaseInsensitive) == 0) {
        const auto& c = Campo(QStringLiteral("CANCELADANOTA"));
        // Only the value 1 locks the note; a null or other value leaves it editable.
        EdReadOnlyField(QStringLiteral("OBSERVNOTA"), !c.IsNull() && c.AsInteger() == 1);
    }
    if (!campo) SetarTotalizadores();
}

void TnKivDMNOTASERVICO::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    SetarTotalizadores();
}
