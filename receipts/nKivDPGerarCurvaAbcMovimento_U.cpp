/*
 * Builds the ABC curve in memory: settled amounts come in as one row per group and month and leave
 * as one dataset row per group. DataModuleCreate declares the parameters and turns the form off;
 * Executar reads them, runs the query, fixes the month columns, sums the rows by group and writes
 * them out. The text from RetornaCompetencia is both the column name and the key of each group's
 * monthly sums, so the two must stay identical. The finished dataset is held in FResumoCurvaABC,
 * where the caller fetches it after Executar.
 */
#include "nKivDPGerarCurvaAbcMovimento_U.h"

#include "ConsultasBaixaRecibo.h"

#include "Arredondamento.h"
#include "Relatorios.h"
#include "TnDMConexao.h"

#include <map>

using kiv::Money;

void TnKivDPGerarCurvaAbcMovimento::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPGerarCurvaAbcMovimento>(lista, exec, host,
                                             {.modulos = TnConjuntoModulos{52}, .criarMenu = false, .controlaDireito = false});
}

void TnKivDPGerarCurvaAbcMovimento::DataModuleCreate() {
    TnDMPowerParam::DataModuleCreate();
    SetSemFormulario(true);
    for (const char* a : {"pCodigoEscrit", "pDataInicio", "pDataFim", "pTipo", "pAnaliticoSintetico", "pMostraMesSemPgto", "pOrdemCurva"})
        npqPowerParam.Adicionar({.alias = a, .naoGravarValorIni = true});
}

void TnKivDPGerarCurvaAbcMovimento::DepoisConfigurar(TnFormPowerParam& form) {
    TnDMPowerParam::DepoisConfigurar(form);
    FCodigoEscrit = EmpresaDaSelecao();
}

void TnKivDPGerarCurvaAbcMovimento::DataModuleDestroy() {
    // The module owns the dataset, so a pointer obtained from getResumoCurvaAbc is no longer valid
    // after this.
    FResumoCurvaABC.reset();
    TnDMPowerParam::DataModuleDestroy();
}

QString TnKivDPGerarCurvaAbcMovimento::RetornaCompetencia(int ano, int mes) {
    // Fixed Portuguese names keep the column names independent of the system locale. The month
    // must be at least 1; 13 would wrap to "Jan" without advancing the year.
    static const char* meses[] = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun", "Jul", "Ago", "Set", "Out", "Nov", "Dez"};
    return QStringLiteral("%1/%2").arg(QString::fromLatin1(meses[(mes - 1) % 12])).arg(ano, 4, 10, QLatin1Char('0'));
}

int TnKivDPGerarCurvaAbcMovimento::RetornaMesesAno(QDate inicio, QDate fim) {
    // Days are ignored: 30/11/2020 to 01/02/2021 gives 12 + 2 - 11 + 1 = 4 months.
    return (fim.year() - inicio.year()) * 12 + fim.month() - inicio.month() + 1;
}

void TnKivDPGerarCurvaAbcMovimento::Executar() {
    TnDMPowerParam::Executar();
    // The company of this run: the screen's, else the selection's when the worker is used alone.
    const int empresa =
        Item(QStringLiteral("pCodigoEscrit")).Vazio() ? FCodigoEscrit : Item(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    const auto tipo = ConsultasBaixa::TipoCurvaAbc(Item(QStringLiteral("pTipo")).GetAsInteger());
    const bool analitico = Item(QStringLiteral("pAnaliticoSintetico")).GetAsInteger() != 2;
    const bool somentePagos = Item(QStringLiteral("pMostraMesSemPgto")).Value().trimmed() == QLatin1String("1");
    const QDate inicio = Item(QStringLiteral("pDataInicio")).GetAsDate();
    const QDate fim = Item(QStringLiteral("pDataFim")).GetAsDate();
    const int ordem = Item(QStringLiteral("pOrdemCurva")).GetAsInteger();

    const auto linhas = ConsultasBaixa::ConsultarCurvaAbc(kiv::db::TnDMConexao::Atual(), empresa, tipo, inicio, fim);

    // The month columns, in order.
    std::vector<std::pair<int, int>> meses;
    if (!somentePagos) {
        // Both ends are taken to day 1 so that the last month is not lost: from 15/11 to 10/02,
        // stepping from the 15th would stop before February. Months without payments get a column
        // too.
        for (QDate m(inicio.year(), inicio.month(), 1); m <= QDate(fim.year(), fim.month(), 1); m = m.addMonths(1))
            meses.emplace_back(m.year(), m.month());
    } else {
        // Only the last month added is compared, so the rows must arrive ordered by year and
        // month; otherwise a month would get two columns of the same name.
        for (const auto& l : linhas)
            if (meses.empty() || meses.back() != std::pair{l.ano, l.mes}) meses.emplace_back(l.ano, l.mes);
    }
    auto ds = std::make_unique<TnClientDataSet>();
    ds->Name = QStringLiteral("FResumoCurvaABC");
    ds->AdicionarTexto(QStringLiteral("Descricao"), 60).DisplayLabel = QStringLiteral("Descrição");
    QStringList colunas;
    for (const auto& [a, m] : meses) {
        const QString nome = RetornaCompetencia(a, m);
        auto& f = ds->AdicionarDecimal(nome, 18, 2);
        f.DisplayLabel = nome;
        f.DisplayFormat = QStringLiteral("#,##0.00");
        // The synthetic view still creates and fills the month columns; they are only hidden.
        f.Visible = analitico;
        colunas << nome;
    }
    const bool comMedia = analitico && !somentePagos;
    if (comMedia) {
        auto& f = ds->AdicionarDecimal(QStringLiteral("ValorMedio"), 18, 4);
        f.DisplayLabel = QStringLiteral("Vlr. Médio");
        f.DisplayFormat = QStringLiteral("#,##0.00");
    }
    auto& total = ds->AdicionarDecimal(QStringLiteral("ValorTotal"), 18, 2);
    total.DisplayLabel = QStringLiteral("Vlr. Total");
    total.DisplayFormat = QStringLiteral("#,##0.00");
    auto& perc = ds->AdicionarDecimal(QStringLiteral("TotalPercentual"), 18, 2);
    perc.DisplayLabel = QStringLiteral("Total Perc.");
    perc.DisplayFormat = QStringLiteral("#,##0.00");
    ds->CreateDataSet();

    // One row per group (by its code), its amounts by month.
    struct Grupo {
        QString descricao;
        std::map<QString, Money> valores;
        Money total;
    };
    std::map<qlonglong, Grupo> grupos;
    Money geral;
    for (const auto& l : linhas) {
        auto& g = grupos[l.grupo];
        // The first description that is not empty names the group; later ones with the same code
        // are ignored.
        if (g.descricao.isEmpty()) g.descricao = l.descricao.left(59);
        g.valores[RetornaCompetencia(l.ano, l.mes)] += l.valor;
        g.total += l.valor;
        geral += l.valor;
    }
    for (const auto& [codigo, g] : grupos) {
        ds->Append();
        ds->FieldByName(QStringLiteral("Descricao")).SetAsString(g.descricao);
        for (const QString& c : colunas) {
            const auto it = g.valores.find(c);
            ds->FieldByName(c).SetAsMoney(it == g.valores.end() ? Money() : it->second);
        }
        // The divisor is every month of the period, including those where the group received
        // nothing: 300.00 over 4 months gives 75.00.
        if (comMedia && !colunas.isEmpty()) ds->FieldByName(QStringLiteral("ValorMedio")).SetAsMoney(g.total.div(int64_t(colunas.size())));
        ds->FieldByName(QStringLiteral("ValorTotal")).SetAsMoney(g.total);
        // Multiplying by 100 before dividing keeps the decimals, and the 128-bit product keeps
        // large totals from overflowing: 250.00 of 1000.00 gives 25.00. Each share is rounded
        // alone, so three equal groups show 33.33 each and add up to 99.99.
        const Money share =
            geral.isZero() ? Money()
                           : Nutil::RoundValor(Money::fromRaw(kiv::mulDiv128(g.total.raw(), Money::fromInt(100).raw(), geral.raw())), 2);
        ds->FieldByName(QStringLiteral("TotalPercentual")).SetAsMoney(share);
        ds->Post();
    }
    ds->SetIndexFieldNames(ordem == 1 ? QStringLiteral("TotalPercentual;Descricao") : QStringLiteral("Descricao;TotalPercentual"));
    ds->First();
    // The previous result is replaced only here, so a run that fails earlier leaves it in place.
    FResumoCurvaABC = std::move(ds);
}

KIV_REGISTRAR_MODULO(TnKivDPGerarCurvaAbcMovimento)
