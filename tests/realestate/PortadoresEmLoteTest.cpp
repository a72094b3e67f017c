// The settlement carriers of many receipts read at once (CarregarRecibos) are exactly the
// carriers CarregarRecibo reads one by one, member by member: on the test office after a
// partial payment split a title, and on rows of the demo office.
#include "EscritorioTeste.h"

#include "EscopoTransacao.h"
#include "GerarRecibo.h"
#include "ServicoBaixaRecibo.h"
#include "ServicoCalcularRecibo.h"
#include "RepositorioTitulos.h"
#include "SqlLocacao.h"

#include <algorithm>
#include <set>

using namespace teste;

namespace {

// Every member of a carrier, one "name=value" per line, so a difference names the member.
QStringList Membros(const TRecibo& r) {
    auto d = [](QDate x) { return x.isValid() ? x.toString(Qt::ISODate) : QStringLiteral("-"); };
    auto m = [](kiv::Money v) { return v.toString(2); };
    QStringList c;
    c << QStringLiteral("lado=%1").arg(int(r.Lado()));
    c << (r.Referencia() ? QStringLiteral("referencia=%1/%2/%3")
                               .arg(r.Referencia()->CodigoEscrit())
                               .arg(r.Referencia()->CodigoImovel())
                               .arg(d(r.Referencia()->Competencia()))
                         : QStringLiteral("referencia=-"));
    c << QStringLiteral("recibo=%1 titulo=%2 pessoa=%3 contrato=%4/%5")
             .arg(r.codigoRecibo)
             .arg(r.codigoTitulo)
             .arg(r.codigoPessoa)
             .arg(r.codigoContrato)
             .arg(r.codigoContratoLocacao);
    c << QStringLiteral("rescisao=%1 isoladas=%2 variaveis=%3 imovel=%4")
             .arg(r.rescisao)
             .arg(r.despesasIsoladas)
             .arg(r.seqVariaveis.size())
             .arg(r.imovel != nullptr);
    c << QStringLiteral("descricao=%1 nome=%2 situacao=%3 recebido=%4 garantido=%5")
             .arg(r.descricaoImovel, r.nomePessoa)
             .arg(int(r.situacao))
             .arg(r.recebido)
             .arg(r.garantido);
    c << QStringLiteral("datas=%1 %2 %3 %4").arg(d(r.dtVencimento), d(r.dtVencBonif), d(r.dtVencMulta), d(r.dtRepasse));
    c << QStringLiteral("taxas=%1 %2 eventos=%3 %4")
             .arg(r.percMulta.toString(6), r.taxaJuros.toString(6))
             .arg(r.eventoBonificacao)
             .arg(r.eventoMultaRescisao);
    c << QStringLiteral("nominal=%1 baixado=%2 bonificacao=%3").arg(m(r.valorNominal), m(r.valorJaBaixado), m(r.valorBonificacao));
    c << QStringLiteral("totais=%1 %2 %3 %4")
             .arg(m(r.getValorAluguel()), m(r.getValorBonificado()), m(r.getValorMulta()), m(r.getValorRepasse()));
    for (const auto& e : r.Eventos())
        c << QStringLiteral("evento=%1 %2 %3 %4 %5 %6")
                 .arg(e.CodigoPessoa())
                 .arg(e.CodigoEvento())
                 .arg(int(e.Lado()))
                 .arg(e.Operacao())
                 .arg(m(e.Valor()), e.Observacao());
    for (const auto& t : r.Titulos())
        c << QStringLiteral("titulo=%1 %2 %3 %4 %5 %6 %7 %8 %9")
                 .arg(t.codigoTitulo)
                 .arg(t.codigoPessoa)
                 .arg(int(t.lado))
                 .arg(d(t.dtVencto), m(t.valor))
                 .arg(t.operacao)
                 .arg(int(t.situacao))
                 .arg(d(t.dataReferencia))
                 .arg(QStringLiteral("%1/%2/%3 %4 %5 %6 %7 %8 %9")
                          .arg(t.codigoEscrit)
                          .arg(t.codigoImovel)
                          .arg(t.codigoRecibo)
                          .arg(d(t.dtEmissao), t.percentual.toString(6), m(t.valorJuros), m(t.valorMulta), m(t.valorTarifa), t.observacao));
    const TBaixa& b = r.Baixa();
    c << QStringLiteral("baixa=%1 %2 %3 %4 %5 %6 %7 %8")
             .arg(d(b.dataPagamento), m(b.valorNominal), m(b.valorBonificado), m(b.valorDesconto), m(b.valorJuros), m(b.valorMulta),
                  m(b.valorTarifas), b.observacao);
    c << QStringLiteral("anexado=%1").arg(r.tituloAnexado.has_value());
    return c;
}

// Loads every key in bulk and one by one and compares the carriers member by member.
void CompararComOsUnitarios(kiv::db::TnDMConexao& con, const std::vector<TChaveRecibo>& chaves) {
    TServicoBaixaRecibo s(con);
    const std::vector<TRecibo> lote = s.CarregarRecibos(chaves);
    ASSERT_EQ(lote.size(), chaves.size());
    EXPECT_FALSE(con.InTransaction());
    for (size_t i = 0; i < chaves.size(); ++i) {
        const auto& c = chaves[i];
        SCOPED_TRACE(
            QStringLiteral("recibo %1, lado %2, pessoa %3").arg(c.codigoRecibo).arg(int(c.lado)).arg(c.codigoPessoa).toStdString());
        const QStringList unitario = Membros(s.CarregarRecibo(c.codigoEscrit, c.codigoRecibo, c.lado, c.codigoPessoa));
        EXPECT_EQ(Membros(lote[i]), unitario);
        // what the pricing makes of it is the same too
        TRecibo a = lote[i];
        TRecibo b = s.CarregarRecibo(c.codigoEscrit, c.codigoRecibo, c.lado, c.codigoPessoa);
        TServicoCalcularRecibo().CalcularRecibo(a, D(20, 3, 2026));
        TServicoCalcularRecibo().CalcularRecibo(b, D(20, 3, 2026));
        EXPECT_EQ(Membros(a), Membros(b));
    }
}

// Generates and saves the month of company 1; answers how many receipts and the first one's code.
std::pair<int, int> GerarMes(kiv::db::TnDMConexao& con, QDate competencia) {
    TnKivDPGerarRecibo g(false, con);
    g.CodigoEscrit = 1;
    g.Competencia = competencia;
    g.GerarRecibo();
    std::vector<TRecibo*> todos;
    for (const auto& r : g.Recibos()) todos.push_back(r.get());
    g.GravarRecibo(todos);
    return {int(todos.size()), todos.empty() ? 0 : todos.front()->codigoRecibo};
}

class PortadoresEmLote : public ::testing::Test {
protected:
    kiv::db::TnDMConexao& con() { return banco_.con(); }
    int Gerar(QDate competencia) { return GerarMes(con(), competencia).second; }
    kiv::teste::BancoTeste banco_;
};

TEST_F(PortadoresEmLote, TestOfficeAfterAPartialPaymentGivesTheSingleCarriersInTheOrderAsked) {
    MontarEscritorio(con());
    const int marco = Gerar(D(1, 3, 2026));
    const int abril = Gerar(D(1, 4, 2026));
    {
        // 1000.00 of March paid: the part paid is split into a settled title of its own
        TServicoBaixaRecibo s(con());
        TRecibo r = s.CarregarRecibo(1, marco, TTipoPessoa::Inquilino, 500);
        TServicoCalcularRecibo().CalcularRecibo(r, D(20, 3, 2026), M("1000.00"));
        kiv::db::EscopoTransacao tr(con());
        s.BaixarRecibo(r, 2);
        tr.Confirmar();
    }
    ASSERT_EQ(Contar(con(), QStringLiteral("TITULOS WHERE CODIGOTITULOORIGEM IS NOT NULL")), 1);
    CompararComOsUnitarios(con(), {{1, abril, TTipoPessoa::Inquilino, 500},
                                   {1, marco, TTipoPessoa::Inquilino, 500},
                                   {1, marco, TTipoPessoa::Proprietario, 10},
                                   {1, abril, TTipoPessoa::Proprietario, 10},
                                   {1, marco, TTipoPessoa::Inquilino, 500},       // asked twice
                                   {1, marco, TTipoPessoa::Inquilino, 10},        // a person without a title of that side
                                   {1, abril, TTipoPessoa::Proprietario, 999}});  // nobody of the receipt
    // and the already settled of March is the part paid, on the tenant's carrier
    const auto lote = TServicoBaixaRecibo(con()).CarregarRecibos({{1, marco, TTipoPessoa::Inquilino, 500}});
    EXPECT_EQ(lote.at(0).valorJaBaixado.toString(2), "1000.00");
}

TEST_F(PortadoresEmLote, AReceiptNotStoredIsRefusedAsTheSingleReadRefusesIt) {
    MontarEscritorio(con());
    const int marco = Gerar(D(1, 3, 2026));
    TServicoBaixaRecibo s(con());
    try {
        s.CarregarRecibos({{1, marco, TTipoPessoa::Inquilino, 500}, {1, 999, TTipoPessoa::Inquilino, 500}});
        ADD_FAILURE() << "no refusal";
    } catch (const kiv::Erro& e) {
        EXPECT_EQ(e.mensagem(), "O recibo 999 não está cadastrado.");
    }
    EXPECT_FALSE(con().InTransaction());
    EXPECT_TRUE(s.CarregarRecibos({}).empty());
}

// Inside the caller's transaction the bulk read joins it and sees what it wrote.
TEST_F(PortadoresEmLote, InsideTheCallersTransactionItSeesItsRows) {
    MontarEscritorio(con());
    const int marco = Gerar(D(1, 3, 2026));
    kiv::db::EscopoTransacao tr(con());
    TServicoBaixaRecibo s(con());
    TRecibo r = s.CarregarRecibo(1, marco, TTipoPessoa::Inquilino, 500);
    TServicoCalcularRecibo().CalcularRecibo(r, D(20, 3, 2026), M("500.00"));
    s.BaixarRecibo(r, 2);
    const auto lote = s.CarregarRecibos({{1, marco, TTipoPessoa::Inquilino, 500}});
    EXPECT_EQ(lote.at(0).valorJaBaixado.toString(2), "500.00");
    EXPECT_TRUE(con().InTransaction());
    tr.Confirmar();
}

// Codes close together are read as ranges, the rest listed: the cut of the codes.
TEST(FaixasDeCodigos, RunsOfCodesCloseTogetherAreRangesTheRestIsListed) {
    using LocacaoSql::FaixasDeCodigos;
    std::vector<int> fila(20);
    for (int i = 0; i < 20; ++i) fila[size_t(i)] = 101 + i;  // 101..120
    struct Caso {
        const char* nome;
        std::vector<int> codigos;
        int minimo;
        int salto;
        std::vector<std::pair<int, int>> faixas;
        std::vector<int> listados;
    };
    std::vector<int> comSaltos;  // 1, 3, 5 ... 39: two apart, still one run
    for (int c = 1; c < 40; c += 2) comSaltos.push_back(c);
    std::vector<int> desordenados = fila;
    std::reverse(desordenados.begin(), desordenados.end());
    desordenados.push_back(105);  // asked twice
    const std::vector<Caso> casos = {
        {"nenhum", {}, 16, 2, {}, {}},
        {"uma fila", fila, 16, 2, {{101, 120}}, {}},
        {"fila curta", fila, 21, 2, {}, fila},
        {"saltos de dois", comSaltos, 16, 2, {{1, 39}}, {}},
        {"saltos de três com salto dois", {1, 4, 7, 10}, 2, 2, {}, {1, 4, 7, 10}},
        {"saltos de três com salto três", {1, 4, 7, 10, 20}, 2, 3, {{1, 10}}, {20}},
        {"desordenados e repetidos", desordenados, 16, 2, {{101, 120}}, {}},
        {"fila e soltos",
         [&] {
             std::vector<int> v = fila;
             v.insert(v.end(), {5, 300, 302, 900});
             return v;
         }(),
         16,
         2,
         {{101, 120}},
         {5, 300, 302, 900}},
        {"perto do maior inteiro", {2147483645, 2147483646, 2147483647}, 3, 2, {{2147483645, 2147483647}}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = FaixasDeCodigos(c.codigos, c.minimo, c.salto);
        EXPECT_EQ(r.faixas, c.faixas);
        EXPECT_EQ(r.listados, c.listados);
    }
}

// Receipts asked for with gaps between them are read as a range: the receipts in between, not
// asked for, give no carrier and change none; with one side asked for, and with both.
TEST(PortadoresEmLoteDemonstracao, ARangeWithReceiptsNotAskedForGivesTheSingleCarriers) {
    kiv::teste::BancoTeste banco(true);
    for (int mes = 3; mes <= 8; ++mes) GerarMes(banco.con(), D(1, mes, 2026));
    std::vector<TChaveRecibo> inquilinos, ambos;
    int n = 0;
    for (const QString& l : Linhas(banco.con(), QStringLiteral("SELECT CODIGORECIBO, CODIGOPESSOAFIN, TIPOPESSOA FROM RECIBOTITULOS "
                                                               "WHERE CODIGOESCRIT = 1 ORDER BY CODIGORECIBO, TIPOPESSOA DESC, "
                                                               "CODIGOPESSOAFIN"))) {
        const QStringList c = l.split(u'|');
        const TChaveRecibo chave{1, c[0].toInt(), TTipoPessoa(c[2].toInt()), c[1].toInt()};
        if (chave.codigoRecibo % 2 == 0) continue;  // every other receipt left out: two apart
        if (chave.lado == TTipoPessoa::Inquilino) inquilinos.push_back(chave);
        if (++n % 3 != 0) ambos.push_back(chave);
    }
    std::vector<int> codigos;
    for (const auto& c : inquilinos) codigos.push_back(c.codigoRecibo);
    ASSERT_FALSE(LocacaoSql::FaixasDeCodigos(codigos, LocacaoSql::kFaixaMinima, LocacaoSql::kSaltoRecibos).faixas.empty())
        << "the demo office has too few receipts for a range";
    // the rows of the receipts and titles in between, read with the range, are left out
    {
        TTituloRepBanco rep(banco.con());
        std::set<int> pedidos(codigos.begin(), codigos.end()), lidos;
        for (const auto& [codigo, cabecalho] : rep.CabecalhosRecibos(1, codigos)) lidos.insert(codigo);
        EXPECT_EQ(lidos, pedidos);
        std::vector<int> titulos;  // the tenants' titles: owners' titles lie between them
        for (const QString& t : Linhas(banco.con(), QStringLiteral("SELECT CODIGOTITULO FROM RECIBOTITULOS WHERE CODIGOESCRIT = 1 AND "
                                                                   "TIPOPESSOA = 2 ORDER BY CODIGOTITULO")))
            titulos.push_back(t.toInt());
        ASSERT_FALSE(LocacaoSql::FaixasDeCodigos(titulos, LocacaoSql::kFaixaMinima, LocacaoSql::kSaltoTitulos).faixas.empty());
        std::set<int> titulosPedidos(titulos.begin(), titulos.end()), titulosLidos;
        for (const auto& [codigo, titulo] : rep.CarregarTitulos(1, titulos)) {
            titulosLidos.insert(codigo);
            EXPECT_EQ(titulo.valor, rep.CarregarTitulo(1, codigo)->valor) << codigo;
        }
        EXPECT_EQ(titulosLidos, titulosPedidos);
    }
    {
        SCOPED_TRACE("inquilinos");
        CompararComOsUnitarios(banco.con(), inquilinos);
    }
    {
        SCOPED_TRACE("os dois lados");
        CompararComOsUnitarios(banco.con(), ambos);
    }
}

// The demo office: the first rows of both sides of its March 2026 receipts, across properties.
TEST(PortadoresEmLoteDemonstracao, RowsOfTheDemoOfficeGiveTheSingleCarriers) {
    kiv::teste::BancoTeste banco(true);
    ASSERT_GT(GerarMes(banco.con(), D(1, 3, 2026)).first, 0);
    std::vector<TChaveRecibo> chaves;
    for (int lado : {2, 1})
        for (const QString& l : Linhas(banco.con(), QStringLiteral("SELECT FIRST 4 CODIGORECIBO, CODIGOPESSOAFIN FROM RECIBOTITULOS WHERE "
                                                                   "CODIGOESCRIT = 1 AND TIPOPESSOA = %1 ORDER BY CODIGORECIBO DESC, "
                                                                   "CODIGOPESSOAFIN")
                                                        .arg(lado))) {
            const QStringList c = l.split(u'|');
            chaves.push_back({1, c[0].toInt(), TTipoPessoa(lado), c[1].toInt()});
        }
    ASSERT_EQ(chaves.size(), 8u);
    CompararComOsUnitarios(banco.con(), chaves);
}

}  // namespace
