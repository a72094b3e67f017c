/*
 * Turns a list of contracts and their accepted rents into new amendment rows. Executar reads the
 * parameters, clears the work dataset and fills it with the latest amendment of each listed
 * contract, joined to the rent and rate from the caller's list. Gravar then works from that
 * dataset alone: it computes every new amendment in memory and inserts them all in one
 * transaction. The caller therefore sets the parameters and the list first, runs Executar, and
 * calls Gravar last. The list is only borrowed and has to stay alive while Executar runs.
 */
#include "EscopoTransacao.h"
#include "nKivDPGerarReajuste_U.h"

#include "Nutildb.h"
#include "NutilSQL.h"
#include "SqlLocacao.h"

namespace {
// The current amendment is the one with the highest CODIGOCONTRATOLOCACAO of its company and
// contract: with amendments 1, 2 and 3 only row 3 comes back, and a contract with no amendment
// gives no row. The WHERE is left open at its end, because ExecutarInterno appends the contract
// filter and the ORDER BY to this text.
const QString kAtual = QStringLiteral(
    "SELECT T1.CodigoEscrit, T1.CODIGOCONTRATO, T1.CODIGOCONTRATOLOCACAO, T1.VLRALUGUEL, T1.CODIGOINDICEREAJUST, T1.DTPROXREAJUST, "
    "T1.PERIODOREAJUST, T1.VLRTAXADMIN, T1.DTCONTRATOFIM, T1.VLRBONIFICACAO, T1.VLRMULTACONTRATUAL, T1.PERTAXADMIN, T1.INCIDTAXADMIN "
    "FROM CONTRATOLOCACAO T1 WHERE T1.CODIGOCONTRATOLOCACAO = (SELECT COALESCE(MAX(T2.CODIGOCONTRATOLOCACAO), 0) FROM CONTRATOLOCACAO T2 "
    "WHERE T1.CodigoEscrit = T2.CodigoEscrit AND T1.CODIGOCONTRATO = T2.CODIGOCONTRATO) AND T1.CodigoEscrit = :CodigoEscrit");

// The new amendment copies every column of the current one that it does not change.
const QString kInserir = QStringLiteral(
    "INSERT INTO CONTRATOLOCACAO (CODIGOESCRIT, CODIGOCONTRATO, CODIGOCONTRATOLOCACAO, DTASSINATURA, DTCONTRATOINI, DTCONTRATOFIM, "
    "DTVIGINI, DTVIGFIM, CODIGOINDICEREAJUST, PERIODOREAJUST, DTPROXREAJUST, DTREAJUST, REAJUST, VALORREAJUST, VLRALUGUEL, "
    "VLRBONIFICACAO, PERCMULTA, VLRMULTACONTRATUAL, TIPOLOCACAO, TIPOGARANTIA, VLRCAUCAO, OUTRASGARANTIA, ALUGARANTIDO, PERTAXADMIN, "
    "INCIDTAXADMIN, VLRTAXADMIN, CODIGOUSUARIO, DATAHORAALTER) "
    "SELECT T1.CODIGOESCRIT, T1.CODIGOCONTRATO, T1.CODIGOCONTRATOLOCACAO + 1, T1.DTASSINATURA, T1.DTCONTRATOINI, :DTCONTRATOFIM, "
    ":DTVIGINI, :DTVIGFIM, T1.CODIGOINDICEREAJUST, T1.PERIODOREAJUST, :DTPROXREAJUST, :DTREAJUST, :REAJUST, :VALORREAJUST, :VLRALUGUEL, "
    "T1.VLRBONIFICACAO, T1.PERCMULTA, :VLRMULTACONTRATUAL, T1.TIPOLOCACAO, T1.TIPOGARANTIA, T1.VLRCAUCAO, T1.OUTRASGARANTIA, "
    "T1.ALUGARANTIDO, T1.PERTAXADMIN, T1.INCIDTAXADMIN, :VLRTAXADMIN, :CODIGOUSUARIO, CURRENT_TIMESTAMP "
    "FROM CONTRATOLOCACAO T1 WHERE T1.CODIGOESCRIT = :CodigoEscrit AND T1.CODIGOCONTRATO = :CODIGOCONTRATO "
    "AND T1.CODIGOCONTRATOLOCACAO = :CODIGOCONTRATOLOCACAO");

QString Numero(kiv::Money v) { return v.toStringBR(2); }
}  // namespace

void TnKivDPGerarReajuste::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    // No menu entry is asked for: TnKivDPReajuste creates this module by class name and drives it
    // directly.
    CriarAcao<TnKivDPGerarReajuste>(lista, exec, host,
                                    {.categoria = QStringLiteral("02 Movimentação"),
                                     .caption = QStringLiteral("nKivDPGerarReajuste"),
                                     .index = 3,
                                     .modulos = TnConjuntoModulos{52},
                                     .criarMenu = false,
                                     .controlaDireito = false});
}

// The parameter aliases are a contract with TnKivDPReajuste::ExecutarInterno, which fills them by
// name before calling Executar.
void TnKivDPGerarReajuste::DataModuleCreate() {
    TnDMPowerParamInterno::DataModuleCreate();
    Caption = QStringLiteral("nKivDPGerarReajuste");
    npqPowerParam.Adicionar({.alias = QStringLiteral("pCodigoEscrit"),
                             .caption = QStringLiteral("Empresa"),
                             .posicao = 0,
                             .dicionario = QStringLiteral("CodigoEscrit"),
                             .tipo = TnTipoCampo::Inteiro});
    npqPowerParam.Adicionar({.alias = QStringLiteral("pDataInicio"),
                             .caption = QStringLiteral("Data Inicio"),
                             .posicao = 1,
                             .grupo = QStringLiteral("Período"),
                             .dicionario = QStringLiteral("DICDATA"),
                             .tipo = TnTipoCampo::Data});
    npqPowerParam.Adicionar({.alias = QStringLiteral("pDataFim"),
                             .caption = QStringLiteral("Data Fim"),
                             .posicao = 2,
                             .dicionario = QStringLiteral("DICDATA"),
                             .tipo = TnTipoCampo::Data});
    SetMsgTreeExibir(true);
    // These names must match the columns of kAtual, since ExecutarInterno copies by name.
    // VLRALUGUELAJUST and INDICE are the exceptions and come from the caller's list. The index
    // code and the old fee are not carried here: kInserir copies the first inside the database and
    // the second is computed again. All fields have to be added before CreateDataSet.
    cdsReajuste.AdicionarInteiro(QStringLiteral("CodigoEscrit"));
    cdsReajuste.AdicionarInteiro(QStringLiteral("CODIGOCONTRATO"));
    cdsReajuste.AdicionarInteiro(QStringLiteral("CODIGOCONTRATOLOCACAO"));
    cdsReajuste.AdicionarDecimal(QStringLiteral("VLRALUGUEL"), 18, 2);
    cdsReajuste.AdicionarDecimal(QStringLiteral("VLRALUGUELAJUST"), 18, 2);
    cdsReajuste.AdicionarDecimal(QStringLiteral("INDICE"), 18, 6);
    cdsReajuste.AdicionarData(QStringLiteral("DTPROXREAJUST"));
    cdsReajuste.AdicionarInteiro(QStringLiteral("PERIODOREAJUST"));
    cdsReajuste.AdicionarData(QStringLiteral("DTCONTRATOFIM"));
    cdsReajuste.AdicionarDecimal(QStringLiteral("VLRBONIFICACAO"), 18, 2);
    cdsReajuste.AdicionarDecimal(QStringLiteral("VLRMULTACONTRATUAL"), 18, 2);
    cdsReajuste.AdicionarDecimal(QStringLiteral("PERTAXADMIN"), 18, 6);
    cdsReajuste.AdicionarInteiro(QStringLiteral("INCIDTAXADMIN"));
    cdsReajuste.CreateDataSet();
}

void TnKivDPGerarReajuste::LerParamentros() {
    // The company stays text here; ExecutarInterno converts it and refuses anything that is not a
    // whole number.
    FCodigoEscrit = Param(QStringLiteral("pCodigoEscrit"));
    FDataInicio = Item(QStringLiteral("pDataInicio")).GetAsDate();
    FDataFim = Item(QStringLiteral("pDataFim")).GetAsDate();
}

void TnKivDPGerarReajuste::Executar() {
    TnDMPowerParamInterno::Executar();
    LerParamentros();
    // Clearing comes before the list is looked at, so a second run does not pile rows on the
    // first, and a run with no list leaves Gravar nothing to insert.
    cdsReajuste.EmptyDataSet();
    ExecutarInterno();
}

// The current amendment of every listed contract, with the carrier's new rent and rate.
void TnKivDPGerarReajuste::ExecutarInterno() {
    // A null or empty list ends the run quietly, before the company is even checked.
    if (!FListaReajuste || FListaReajuste->empty()) return;
    bool ok = false;
    const int escrit = FCodigoEscrit.toInt(&ok);
    if (!ok) throw kiv::Erro(QStringLiteral("Empresa inválida para o reajuste: \"%1\".").arg(FCodigoEscrit));
    QStringList codigos;
    for (const auto& r : *FListaReajuste) codigos << QString::number(r.CodigoContratoReajuste);
    // Contracts 12 and 15 are passed to the filter as "12;15". Its result is glued straight onto
    // the open WHERE of kAtual, so it has to bring its own AND.
    const QString sql = kAtual + Nutilinclusao::FilterInterval(codigos.join(u';'), QStringLiteral("T1.CODIGOCONTRATO")) +
                        QStringLiteral(" ORDER BY T1.CODIGOCONTRATO");
    auto q = Nutildb::ExecutarSQL(sql, {{QStringLiteral("CodigoEscrit"), escrit}});
    for (q->First(); !q->Eof(); q->Next()) {
        const int contrato = q->FieldByName(QStringLiteral("CODIGOCONTRATO")).AsInteger();
        // Without a carrier there is no new rent or rate for the row, so it is left out of the
        // dataset.
        const TnReajuste* r = BuscarReajuste(*FListaReajuste, contrato);
        if (!r) continue;
        cdsReajuste.Append();
        // The raw values are copied instead of typed reads, so that Gravar can still tell a null
        // PERIODOREAJUST from period 0.
        for (const char* c : {"CodigoEscrit", "CODIGOCONTRATO", "CODIGOCONTRATOLOCACAO", "VLRALUGUEL", "DTPROXREAJUST", "PERIODOREAJUST",
                              "DTCONTRATOFIM", "VLRBONIFICACAO", "VLRMULTACONTRATUAL", "PERTAXADMIN", "INCIDTAXADMIN"})
            cdsReajuste.FieldByName(QLatin1String(c)).SetValue(q->FieldByName(QLatin1String(c)).Value());
        cdsReajuste.FieldByName(QStringLiteral("INDICE")).SetAsDecimal6(r->PercentualReajuste);
        cdsReajuste.FieldByName(QStringLiteral("VLRALUGUELAJUST")).SetAsMoney(r->ValorReajustado);
        cdsReajuste.Post();
        // The contract line becomes the parent node; the three messages after it hang below it
        // through the last argument.
        TnNoMensagem* no = MsgTree(ntMsgInformacao, QStringLiteral("Contrato %1").arg(contrato));
        MsgTree(ntMsgInformacao, QStringLiteral("Valor do aluguel: ") + Numero(q->FieldByName(QStringLiteral("VLRALUGUEL")).AsMoney()), no);
        MsgTree(ntMsgInformacao, QStringLiteral("Reajuste de: %1 % ").arg(r->PercentualReajuste.toStringBR(2)), no);
        MsgTree(ntMsgInformacao, QStringLiteral("Valor reajustado para: ") + Numero(r->ValorReajustado), no);
    }
    // A listed contract whose current terms are gone cannot be readjusted.
    for (const auto& r : *FListaReajuste)
        if (!cdsReajuste.Locate(QStringLiteral("CODIGOCONTRATO"), {r.CodigoContratoReajuste}))
            throw kiv::Erro(QStringLiteral("O contrato %1 não possui aditivo para reajustar.").arg(r.CodigoContratoReajuste));
}

// Works in two passes. The first walks the dataset and computes each amendment, so an error there
// comes before the transaction is opened; the second only inserts. An empty dataset inserts
// nothing.
void TnKivDPGerarReajuste::Gravar() {
    auto& con = kiv::db::TnDMConexao::Atual();
    // Every amendment is computed (and so checked) before the first is written.
    struct Linha {
        // aditivo is the number of the amendment being copied, not of the new one; kInserir adds
        // the 1.
        int escrit, contrato, aditivo;
        Reajuste::TNovoAditivo novo;
    };
    std::vector<Linha> linhas;
    for (cdsReajuste.First(); !cdsReajuste.Eof(); cdsReajuste.Next()) {
        auto f = [&](const char* n) -> TnField& { return cdsReajuste.FieldByName(QLatin1String(n)); };
        Reajuste::TAditivoAtual a;
        a.codigoContrato = f("CODIGOCONTRATO").AsInteger();
        a.proxReajust = f("DTPROXREAJUST").AsDate();
        // Period 0 is a real value (the monthly rate), so a missing period is passed as -1
        // instead.
        a.periodo = f("PERIODOREAJUST").IsNull() ? -1 : f("PERIODOREAJUST").AsInteger();
        a.contratoFim = f("DTCONTRATOFIM").AsDate();
        a.aluguel = f("VLRALUGUEL").AsMoney();
        a.bonificacao = f("VLRBONIFICACAO").AsMoney();
        a.multaContratual = f("VLRMULTACONTRATUAL").AsMoney();
        a.perTaxaAdmin = f("PERTAXADMIN").AsDecimal6();
        // Only the value 2 selects rent less bonus as the base of the fee; every other value falls
        // back to the plain rent.
        a.incidTaxaAdmin =
            f("INCIDTAXADMIN").AsInteger() == 2 ? TIncidenciaTaxaAdmin::AluguelMenosBonificacao : TIncidenciaTaxaAdmin::Aluguel;
        linhas.push_back({f("CodigoEscrit").AsInteger(), a.codigoContrato, f("CODIGOCONTRATOLOCACAO").AsInteger(),
                          Reajuste::CalcularNovoAditivo(a, f("VLRALUGUELAJUST").AsMoney(), f("INDICE").AsDecimal6())});
    }
    // An exception leaving the lambda undoes the inserts already made, so the contracts of one
    // save are written together or not at all.
    kiv::db::NaTransacao(con, [&] {
        for (const auto& l : linhas) {
            const auto& n = l.novo;
            // This is an INSERT fed by a SELECT on the current amendment's key: copying amendment
            // 3 writes number 4. An invalid contract end is stored as null, while the other dates
            // are bound as computed.
            const long long n1 = Nutildb::ExecuteCommand(con, kInserir,
                                                         {{QStringLiteral("DTCONTRATOFIM"), LocacaoSql::NuloSeInvalida(n.contratoFim)},
                                                          {QStringLiteral("DTVIGINI"), n.vigIni},
                                                          {QStringLiteral("DTVIGFIM"), n.vigFim},
                                                          {QStringLiteral("DTPROXREAJUST"), n.proxReajust},
                                                          {QStringLiteral("DTREAJUST"), n.dtReajust},
                                                          {QStringLiteral("REAJUST"), n.reajust},
                                                          {QStringLiteral("VALORREAJUST"), n.valorReajust},
                                                          {QStringLiteral("VLRALUGUEL"), n.aluguel},
                                                          {QStringLiteral("VLRMULTACONTRATUAL"), n.multaContratual},
                                                          {QStringLiteral("VLRTAXADMIN"), n.taxaAdmin},
                                                          {QStringLiteral("CODIGOUSUARIO"), LocacaoSql::Usuario(con)},
                                                          {QStringLiteral("CodigoEscrit"), l.escrit},
                                                          {QStringLiteral("CODIGOCONTRATO"), l.contrato},
                                                          {QStringLiteral("CODIGOCONTRATOLOCACAO"), l.aditivo}});
            // Zero rows means the amendment read by Executar was no longer there to copy. Throwing
            // here, inside the transaction, also takes back the contracts inserted before this
            // one.
            if (n1 != 1) throw kiv::Erro(QStringLiteral("O aditivo %1 do contrato %2 não foi encontrado.").arg(l.aditivo).arg(l.contrato));
        }
    });
}

// TnKivDPReajuste asks for the module by this class name as a string, so a rename has to be made
// there too.
KIV_REGISTRAR_MODULO(TnKivDPGerarReajuste)
