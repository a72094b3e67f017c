// An office's day compressed: eight workstations, each with its own connection to the
// server, run 200 operations each at once over the demo office (settling the month's
// receipts in parts, writing titles, issuing slips, issuing cheques), a seeded share of them
// failing on purpose after they wrote. Afterwards no code or our-number is repeated, the
// our-numbers of the slips kept run without gaps, every operation was either done whole or
// refused with its message, and what was settled is what the settlements record.
#include "EscopoTransacao.h"
#include "EscritorioTeste.h"

#include "Contador.h"
#include "GerarRecibo.h"
#include "RepositorioCheques.h"
#include "RepositorioTitulos.h"
#include "ServicoBaixaRecibo.h"
#include "ServicoCalcularRecibo.h"
#include "ServidorFirebirdTeste.h"
#include "SqlLocacao.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <mutex>
#include <numeric>
#include <random>
#include <set>
#include <thread>

using namespace teste;
using kiv::db::TnDMConexao;

namespace {

// The two constants also bound the cheque numbers and the final tally: 8 × 200 gives the 1600
// operations that done and refused must add up to.
constexpr int kEstacoes = 8;
constexpr int kOperacoes = 200;

// The refusals a workstation may meet when another got there first: the lock message, and
// the settlement's refusal of a title changed since it was loaded.
bool RecusaEsperada(const QString& m) {
    // The match is on the message text itself, so rewording either message in the application
    // turns a normal refusal into an unexpected one. The second carries the title's identification
    // in the middle, hence only its two ends are compared.
    return m == QStringLiteral("O registro está sendo alterado por outro usuário. Tente novamente em instantes.") ||
           (m.startsWith(QStringLiteral("O título ")) && m.endsWith(QStringLiteral(" foi alterado por outro usuário; carregue os recibos novamente.")));
}
const QString kFalhaProposital = QStringLiteral("falha proposital depois de gravar");

// One receipt a workstation may settle, with the tenant needed to load it. The list is filled
// before the threads start and only read by them.
struct Parcela {
    int recibo = 0;
    int inquilino = 0;
};

// What one workstation did, keyed by operation name. Each thread writes its own instance, so no
// lock is needed, and the same type then holds the sum of them all.
struct Resultado {
    std::map<QString, int> feitas, recusadas;
    QStringList inesperadas;
    // Codes and numbers enter these lists only once their transaction has ended well, so they can
    // be compared with the stored rows.
    std::vector<int> titulos, cheques, nossos;
    kiv::Money baixado;
};

TEST(CorridaMista, OitoEstacoesDuzentasOperacoesCadaSemCodigoRepetidoNemFalha) {
    auto& servidor = kiv::teste::ServidorFirebird::DoProcesso();
    ASSERT_TRUE(servidor.ativo()) << "o servidor Firebird de testes não pôde ser iniciado: " << servidor.erro().toStdString();
    const auto cfg = servidor.novoBanco(true);
    auto escritorio = TnDMConexao::Conectar(cfg);
    {
        // The month's receipts must exist before any thread runs, as they are what gets settled.
        // The pointers passed to GravarRecibo are borrowed from the generator, which has to stay
        // alive until the call ends.
        TnKivDPGerarRecibo g(false, *escritorio);
        g.CodigoEscrit = 1;
        g.Competencia = D(1, 3, 2026);
        g.GerarRecibo();
        std::vector<TRecibo*> todos;
        for (const auto& r : g.Recibos()) todos.push_back(r.get());
        g.GravarRecibo(todos);
    }
    std::vector<Parcela> recibos;
    // One row comes per title, so a receipt with two titles of 500 or more is listed twice and
    // drawn twice as often. The floor of 500 leaves room for many parts of 10.00: roughly 400
    // settlements make 4000, about 400 per row if there are only ten.
    for (const QString& l : Linhas(*escritorio, QStringLiteral("SELECT RT.CODIGORECIBO, RT.CODIGOPESSOAFIN FROM RECIBOTITULOS RT JOIN "
                                                              "TITULOS T ON T.CODIGOESCRIT = RT.CODIGOESCRIT AND T.CODIGOTITULO = "
                                                              "RT.CODIGOTITULO WHERE RT.CODIGOESCRIT = 1 AND RT.TIPOPESSOA = 2 AND "
                                                              "T.VLR >= 500 ORDER BY 1"))) {
        const auto p = l.split(u'|');
        recibos.push_back({p[0].toInt(), p[1].toInt()});
    }
    // This also keeps the draw by remainder in the threads from dividing by zero.
    ASSERT_GE(recibos.size(), 10u);
    // Taken after the receipts are written and before the threads start; the sum has no filter on
    // status, so settling a title must not change it.
    const QString abertoAntes = Valor(*escritorio, QStringLiteral("SELECT SUM(VLR) FROM TITULOS WHERE CODIGOESCRIT = 1"));
    // The last number used, since a slip increments first and then reads: the first slip kept gets
    // this value plus one.
    const int nossoInicial = Valor(*escritorio, QStringLiteral("SELECT NOSSONUMERO FROM EMPRESACFGBOLETO WHERE CODIGOESCRIT = 1 AND "
                                                               "CODIGOEMPRESACFGBOLETO = 1"))
                                 .toInt();
    const int boletosAntes = Contar(*escritorio, QStringLiteral("BOLETO"));
    const auto conta = Linhas(*escritorio, QStringLiteral("SELECT A.CODIGOBANCO, A.CODIGOAGENCIABANC FROM PESSOACONTABANC C JOIN "
                                                          "AGENCIABANC A ON A.CODIGOAGENCIABANC = C.CODIGOAGENCIABANC WHERE "
                                                          "C.CODIGOPESSOAFIN = 1 AND C.CODIGOCONTABANC = 1"))
                           .value(0)
                           .split(u'|');
    // With no account found, value(0) is an empty string and splits into a single piece, so the
    // test stops here instead of indexing past the end below.
    ASSERT_EQ(conta.size(), 2);

    // A fixed default seed repeats the same draws in each run, and the variable replays or varies
    // them. The interleaving of the threads still changes from run to run.
    const unsigned semente = qEnvironmentVariableIsSet("KIV_SEMENTE") ? unsigned(qEnvironmentVariableIntValue("KIV_SEMENTE")) : 20261227u;
    std::cout << "semente " << semente << " (KIV_SEMENTE)\n";
    // Sized up front so that the reference each thread keeps to its element stays valid.
    std::vector<Resultado> resultados(kEstacoes);
    auto trabalho = [&](int n) {
        Resultado& res = resultados[size_t(n)];
        std::mt19937 rnd(semente + unsigned(n));
        // Connecting inside the thread gives each workstation its own transactions, so they
        // compete in the server as separate machines would.
        auto con = TnDMConexao::Conectar(cfg);
        TnDMConexao& c = *con;
        for (int op = 0; op < kOperacoes; ++op) {
            // Both draws are made before the transaction; a settlement makes a third one to choose
            // its receipt.
            const int tipo = int(rnd() % 4);
            const bool falhar = rnd() % 7 == 0;  // fails after it wrote: nothing of it may remain
            const char* nomes[] = {"baixa", "título", "boleto", "cheque"};
            const QString nome = QString::fromUtf8(nomes[tipo]);
            // Declared outside the transaction so their values outlive it. Zero means the
            // operation took no such code, and after an exception they are simply dropped.
            kiv::Money baixa;
            int titulo = 0, cheque = 0, nosso = 0;
            try {
                kiv::db::NaTransacao(c, [&] {
                    switch (tipo) {
                    case 0: {  // a part of a receipt settled, as the settlement screen does it
                        // Stations draw from the same list, so two may pick the same receipt at
                        // once; that is where the expected refusals come from.
                        const Parcela p = recibos[rnd() % recibos.size()];
                        TServicoBaixaRecibo s(c);
                        TRecibo r = s.CarregarRecibo(1, p.recibo, TTipoPessoa::Inquilino, p.inquilino);
                        baixa = M("10.00");
                        TServicoCalcularRecibo().CalcularRecibo(r, D(10, 3, 2026), baixa);
                        s.BaixarRecibo(r, 2);
                        break;
                    }
                    case 1: {  // a title written on its own
                        TTituloRepBanco rep(c);
                        TTitulo t;
                        // A code taken by an operation that then fails is not reused, so the
                        // checks on titles ask for no repeats but not for an unbroken sequence.
                        t.codigoTitulo = rep.ProximoTitulo(1);
                        t.codigoPessoa = 1;
                        // Person 1, value 1.00 and no reference date are the marks by which the
                        // final queries tell these titles from the receipts' own.
                        t.valor = M("1.00");
                        t.operacao = 1;
                        t.dtVencto = D(10, 3, 2026);
                        rep.InserirTitulo(1, t);
                        titulo = t.codigoTitulo;
                        break;
                    }
                    case 2: {  // a slip: the configuration's next our-number, taken without gaps
                        // The update holds the configuration row until the transaction ends, so it
                        // must come before the MAX + 1 below, which would otherwise give two
                        // stations the same code. If the counter is at 50 and a slip takes 51 and
                        // fails, the counter returns to 50 and the next slip takes 51.
                        nosso = kiv::db::TomarContador(c,
                                                       QStringLiteral("UPDATE EMPRESACFGBOLETO SET NOSSONUMERO = NOSSONUMERO + 1 "
                                                                      "WHERE CODIGOESCRIT = 1 AND CODIGOEMPRESACFGBOLETO = 1 "
                                                                      "RETURNING NOSSONUMERO"),
                                                       {})
                                    ->FieldByName(QStringLiteral("NOSSONUMERO"))
                                    .AsInteger();
                        // the slip code as the slip run takes it: under its company's configuration lock
                        const int codigo = Valor(c, QStringLiteral("SELECT COALESCE(MAX(CODIGOBOLETO), 0) + 1 FROM BOLETO")).toInt();
                        // Written in the same transaction as the counter, so the number and its
                        // slip are kept or undone together.
                        LocacaoSql::Executar(c,
                                             QStringLiteral("INSERT INTO BOLETO (CODIGOESCRIT, CODIGOBOLETO, CODIGOEMPRESACFGBOLETO, "
                                                            "CODIGOPESSOAFIN, VALORDOCUMENTO, DATAVENCIMENTO, NUMERODOCUMENTO, SEUNUMERO, "
                                                            "NOSSONUMERO, LINHADIGITAVEL, CODIGODEBARRA) VALUES (1, :c, 1, 1, 100, "
                                                            "'2026-03-10', :c2, :c3, :n, '-', '-')"),
                                             {{"c", codigo}, {"c2", QString::number(codigo)}, {"c3", QString::number(codigo)}, {"n", QString::number(nosso)}});
                        break;
                    }
                    default: {  // a cheque
                        TChequeRepBanco chq(c);
                        TCheque ch(1, conta[0].toInt(), conta[1].toInt());
                        ch.CodigoCheque = chq.ProximoCodigoCheque();
                        ch.CodigoContaBanc = 1;
                        ch.CodigoPessoaFin = 1;
                        // Station 3 at operation 17 writes 103017. The ranges of two stations stay
                        // apart as long as each runs at most 1000 operations.
                        ch.NumeroCheque = 100000 + n * 1000 + op;
                        ch.DataEmissao = D(16, 4, 2026);
                        ch.Valor = M("5.00");
                        chq.Inserir(ch, 0);
                        cheque = ch.CodigoCheque;
                    }
                    }
                    // Thrown inside the transaction, after the writes and before they are
                    // confirmed; moved outside, it would leave the rows stored.
                    if (falhar) throw kiv::Erro(kFalhaProposital);
                });
                // Reached only when the transaction was confirmed, so everything recorded from
                // here on is work that must be found in the database.
                ++res.feitas[nome];
                if (titulo) res.titulos.push_back(titulo);
                if (cheque) res.cheques.push_back(cheque);
                if (nosso) res.nossos.push_back(nosso);
                res.baixado += baixa;
            } catch (const kiv::Erro& e) {
                // Counts deliberate failures and real refusals alike, so each operation lands in
                // exactly one of the two tallies.
                ++res.recusadas[nome];
                // only a settlement may meet another's lock: titles and cheques take codes from
                // generators, and a slip waits for the counter and takes the next number
                if (e.mensagem() != kFalhaProposital && (tipo != 0 || !RecusaEsperada(e.mensagem())))
                    res.inesperadas << QStringLiteral("estação %1, operação %2 (%3): %4").arg(n).arg(op).arg(nome, e.mensagem());
            }
        }
    };
    const auto inicio = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < kEstacoes; ++i) threads.emplace_back(trabalho, i);
    // The results may be read only after all the threads have ended.
    for (auto& t : threads) t.join();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count();

    Resultado total;
    for (const auto& r : resultados) {
        for (const auto& [k, v] : r.feitas) total.feitas[k] += v;
        for (const auto& [k, v] : r.recusadas) total.recusadas[k] += v;
        total.inesperadas << r.inesperadas;
        total.titulos.insert(total.titulos.end(), r.titulos.begin(), r.titulos.end());
        total.cheques.insert(total.cheques.end(), r.cheques.begin(), r.cheques.end());
        total.nossos.insert(total.nossos.end(), r.nossos.begin(), r.nossos.end());
        total.baixado += r.baixado;
    }
    std::cout << kEstacoes << " estações x " << kOperacoes << " operações em " << ms << " ms;";
    // Indexing the refused tally adds a zero for a kind never refused, which leaves the later sum
    // unchanged.
    for (const auto& [k, v] : total.feitas) std::cout << ' ' << k.toStdString() << ": " << v << " feitas/" << total.recusadas[k] << " recusadas;";
    std::cout << '\n';

    EXPECT_TRUE(total.inesperadas.isEmpty()) << total.inesperadas.size() << " recusas inesperadas; a primeira: "
                                              << total.inesperadas.value(0).toStdString();
    int operacoes = 0;
    for (const auto& [k, v] : total.feitas) operacoes += v;
    for (const auto& [k, v] : total.recusadas) operacoes += v;
    EXPECT_EQ(operacoes, kEstacoes * kOperacoes);
    // A kind that was always refused would let the checks below pass with nothing to compare.
    for (const char* k : {"baixa", "título", "boleto", "cheque"}) EXPECT_GT(total.feitas[QString::fromUtf8(k)], 0) << k;

    // codes: each handed out once, and what was kept is what is stored
    EXPECT_EQ(std::set<int>(total.titulos.begin(), total.titulos.end()).size(), total.titulos.size());
    // The set drops repeats, so codes 7, 8, 8 give 2 against 3 and fail.
    EXPECT_EQ(std::set<int>(total.cheques.begin(), total.cheques.end()).size(), total.cheques.size());
    // Equality works both ways: an extra row is left over from a failed operation, a missing one
    // is a confirmed title that was lost.
    EXPECT_EQ(Contar(*escritorio, QStringLiteral("TITULOS WHERE CODIGOPESSOAFIN = 1 AND VLR = 1")), int(total.titulos.size()));
    EXPECT_EQ(Contar(*escritorio, QStringLiteral("YSTCHEQUE")), int(total.cheques.size()));
    // Covers the whole table, including the titles of the receipts and the parts split off by
    // settlements.
    EXPECT_EQ(Valor(*escritorio, QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT CODIGOTITULO) FROM TITULOS")), QStringLiteral("0"));

    // our-numbers: the slips kept hold exactly the numbers after the initial one, without gaps
    std::vector<int> nossos = total.nossos;
    // The lists were joined station by station, so they are not yet in the order the numbers were
    // handed out.
    std::sort(nossos.begin(), nossos.end());
    std::vector<int> esperados(nossos.size());
    // From 50 with three slips kept, the expected list is 51, 52, 53; a repeat or a gap breaks the
    // equality.
    std::iota(esperados.begin(), esperados.end(), nossoInicial + 1);
    EXPECT_EQ(nossos, esperados) << "números repetidos ou com falhas";
    EXPECT_EQ(Contar(*escritorio, QStringLiteral("BOLETO")) - boletosAntes, int(nossos.size()));
    // The counter must also stop at the last slip kept, which shows that failed slips gave their
    // increments back.
    EXPECT_EQ(Valor(*escritorio, QStringLiteral("SELECT NOSSONUMERO FROM EMPRESACFGBOLETO WHERE CODIGOESCRIT = 1 AND "
                                                "CODIGOEMPRESACFGBOLETO = 1"))
                  .toInt(),
              nossoInicial + int(nossos.size()));
    EXPECT_EQ(Valor(*escritorio, QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT NOSSONUMERO) FROM BOLETO WHERE CODIGOESCRIT = 1 AND "
                                                "CODIGOEMPRESACFGBOLETO = 1")),
              QStringLiteral("0"));

    // what was settled is what the settlements record, and every part split off a receipt's
    // title left the receipt's total as it was
    EXPECT_EQ(Valor(*escritorio, QStringLiteral("SELECT COALESCE(SUM(VLRNOMINAL), 0) FROM TITULOSBAIXA")), total.baixado.toString(2));
    // The same amount seen from the titles' side, compared as text with two decimals: 37
    // settlements of 10.00 must read 370.00.
    EXPECT_EQ(Valor(*escritorio, QStringLiteral("SELECT COALESCE(SUM(VLR), 0) FROM TITULOS WHERE SITUACAO = 1")), total.baixado.toString(2));
    // Matching totals could still hide a title marked as settled with no record of its own, so the
    // pairing is checked title by title.
    EXPECT_EQ(Valor(*escritorio, QStringLiteral("SELECT COUNT(*) FROM TITULOS T WHERE T.SITUACAO = 1 AND NOT EXISTS (SELECT 1 FROM "
                                                "TITULOSBAIXA B WHERE B.CODIGOESCRIT = T.CODIGOESCRIT AND B.CODIGOTITULO = T.CODIGOTITULO)")),
              QStringLiteral("0"))
        << "título quitado sem a sua baixa";
    // Leaves out the loose titles by their three marks. A title of 500.00 with 10.00 settled
    // becomes 10.00 and 490.00, so the sum stays the same.
    EXPECT_EQ(Valor(*escritorio, QStringLiteral("SELECT SUM(VLR) FROM TITULOS WHERE CODIGOESCRIT = 1 AND NOT (CODIGOPESSOAFIN = 1 AND "
                                                "VLR = 1 AND DATAREFERENCIA IS NULL)")),
              abertoAntes);
}

}  // namespace
