// Settlement, reversal, payouts with their markers and the financial posting against a real database.
#include "EscritorioTeste.h"

#include "BaseImobiliaria.h"
#include "Estatisticas.h"
#include "GerarRecibo.h"
#include "IntegracaoKivYst.h"
#include "RepositorioIntegracao.h"
#include "ServicoBaixaRecibo.h"
#include "ServicoCalcularRecibo.h"
#include "EscopoTransacao.h"

#include <functional>

using namespace teste;

using kiv::db::EscopoTransacao;

namespace {

// Every row the settlement side writes, to prove a reversal leaves nothing behind.
QStringList Retrato(kiv::db::TnDMConexao& con) {
    QStringList r;
    r << Linhas(con, QStringLiteral("SELECT * FROM TITULOS ORDER BY CODIGOTITULO"));
    r << Linhas(con, QStringLiteral("SELECT * FROM RECIBOTITULOS ORDER BY CODIGOTITULO"));
    r << Linhas(con, QStringLiteral("SELECT * FROM TITULOSBAIXA ORDER BY CODIGOTITULO, CODIGOTITULOBAIXA"));
    r << Linhas(con, QStringLiteral("SELECT * FROM TITULOSBAIXAEVENTOS"));
    r << Linhas(con, QStringLiteral("SELECT * FROM RECIBO"));
    return r;
}

class BaixaBanco : public ::testing::Test {
protected:
    void SetUp() override {
        MontarEscritorio(con());
        reciboMarco_ = Gerar(D(1, 3, 2026));
    }
    kiv::db::TnDMConexao& con() { return banco_.con(); }

    int Gerar(QDate competencia) {
        TnKivDPGerarRecibo g(false, con());
        g.CodigoEscrit = 1;
        g.Competencia = competencia;
        g.GerarRecibo();
        EXPECT_EQ(g.Recibos().size(), 1u);
        g.GravarRecibo({g.Recibos()[0].get()});
        return g.Recibos()[0]->codigoRecibo;
    }

    // Prices the tenant's receipt for the date (whole balance when nominal is empty) and settles it.
    TRecibo Baixar(int recibo, QDate data, const char* nominal = nullptr, TTipoPessoa lado = TTipoPessoa::Inquilino, int pessoa = 500) {
        TServicoBaixaRecibo s(con());
        TRecibo r = s.CarregarRecibo(1, recibo, lado, pessoa);
        TServicoCalcularRecibo().CalcularRecibo(r, data, nominal ? M(nominal) : kiv::Money());
        EscopoTransacao tr(con());
        s.BaixarRecibo(r, int(lado));
        tr.Confirmar();
        ultimoTitulo_ = s.UltimoTitulo();
        ultimaBaixa_ = s.UltimaBaixa();
        return r;
    }

    kiv::teste::BancoTeste banco_;
    int reciboMarco_ = 0;
    int ultimoTitulo_ = 0, ultimaBaixa_ = 0;
};

struct CasoBaixa {
    const char* nome;
    QDate data;
    const char* nominal;  // nullptr: the whole balance
    QString baixa;        // VLRNOMINAL|VLRBONIFICADO|VLRJUROS|VLRMULTA|VLRPAGO
    QStringList eventos;  // CODIGOEVENTO|OPERACAO|VLRLANC
    QString titulo;       // VLR|SITUACAO of the receipt's own tenant title afterwards
};
inline void PrintTo(const CasoBaixa& c, std::ostream* os) { *os << c.nome; }

class BaixaCasos : public BaixaBanco, public ::testing::WithParamInterface<CasoBaixa> {};

TEST_P(BaixaCasos, GravaBaixaEventosESituacaoEDesfazSemDeixarNada) {
    const auto& c = GetParam();
    const QStringList antes = Retrato(con());
    const TRecibo r = Baixar(reciboMarco_, c.data, c.nominal);
    EXPECT_EQ(Valor(con(), QStringLiteral("SELECT VLRNOMINAL || '|' || VLRBONIFICADO || '|' || VLRJUROS || '|' || VLRMULTA || '|' || "
                                          "VLRPAGO FROM TITULOSBAIXA")),
              c.baixa);
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT CODIGOEVENTO, OPERACAO, VLRLANC FROM TITULOSBAIXAEVENTOS ORDER BY "
                                           "CODIGOTITULOBAIXAEVENTO")),
              c.eventos);
    EXPECT_EQ(Valor(con(), QStringLiteral("SELECT VLR || '|' || SITUACAO FROM TITULOS WHERE CODIGOTITULO = %1").arg(r.codigoTitulo)),
              c.titulo);
    if (r.EhBaixaParcial()) {
        // The part paid is a title of its own, settled, linked to the receipt; the caller posts and prints it.
        ASSERT_TRUE(r.tituloAnexado.has_value());
        EXPECT_EQ(r.tituloAnexado->codigoTitulo, ultimoTitulo_);
        EXPECT_EQ(Valor(con(), QStringLiteral("SELECT VLR || '|' || SITUACAO || '|' || CODIGOTITULOORIGEM || '|' || DTVENCTO FROM "
                                              "TITULOS WHERE CODIGOTITULO = %1")
                                   .arg(ultimoTitulo_)),
                  QStringLiteral("%1|1|%2|2026-03-10").arg(QString::fromLatin1(c.nominal)).arg(r.codigoTitulo));
        EXPECT_EQ(Contar(con(), QStringLiteral("RECIBOTITULOS WHERE CODIGOTITULO = %1").arg(ultimoTitulo_)), 1);
    } else {
        EXPECT_FALSE(r.tituloAnexado.has_value());
    }
    EscopoTransacao tr(con());
    TServicoBaixaRecibo(con()).ExtornarBaixa(1, ultimoTitulo_, ultimaBaixa_);
    tr.Confirmar();
    EXPECT_EQ(Retrato(con()), antes);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, BaixaCasos,
    ::testing::Values(CasoBaixa{"BonificacaoNoPrazo",
                                D(5, 3, 2026),
                                nullptr,
                                QStringLiteral("1500.00|100.00|0.00|0.00|1400.00"),
                                {QStringLiteral("2|1|1500.00"), QStringLiteral("3|-1|100.00")},
                                QStringLiteral("1500.00|1")},
                      CasoBaixa{"NoVencimentoSemBonificacao",
                                D(10, 3, 2026),
                                nullptr,
                                QStringLiteral("1500.00|0.00|0.00|0.00|1500.00"),
                                {QStringLiteral("2|1|1500.00")},
                                QStringLiteral("1500.00|1")},
                      CasoBaixa{"AtrasoComMultaEJuros",
                                D(20, 3, 2026),
                                nullptr,
                                QStringLiteral("1500.00|0.00|5.00|150.00|1655.00"),
                                {QStringLiteral("2|1|1500.00"), QStringLiteral("6|1|150.00"), QStringLiteral("6|1|5.00")},
                                QStringLiteral("1500.00|1")},
                      CasoBaixa{"ParcialEmAtraso",
                                D(20, 3, 2026),
                                "1000.00",
                                QStringLiteral("1000.00|0.00|3.33|100.00|1103.33"),
                                {QStringLiteral("2|1|1000.00"), QStringLiteral("6|1|100.00"), QStringLiteral("6|1|3.33")},
                                QStringLiteral("500.00|0")}),
    [](const auto& i) { return std::string(i.param.nome); });

TEST_F(BaixaBanco, ParcialDepoisOSaldo) {
    const TRecibo primeiro = Baixar(reciboMarco_, D(20, 3, 2026), "1000.00");
    const int parte = ultimoTitulo_;
    // The balance, paid later, charges from the original due date and settles the title.
    const TRecibo saldo = Baixar(reciboMarco_, D(31, 3, 2026));
    EXPECT_EQ(saldo.getSaldoDevedor(), M("500.00"));
    EXPECT_FALSE(saldo.EhBaixaParcial());
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT CODIGOTITULO, VLRNOMINAL, VLRJUROS, VLRMULTA, VLRPAGO FROM TITULOSBAIXA ORDER BY "
                                           "CODIGOTITULO")),
              (QStringList{QStringLiteral("%1|500.00|3.50|50.00|553.50").arg(primeiro.codigoTitulo),
                           QStringLiteral("%1|1000.00|3.33|100.00|1103.33").arg(parte)}));
    EXPECT_EQ(Valor(con(), QStringLiteral("SELECT SITUACAO FROM TITULOS WHERE CODIGOTITULO = %1").arg(primeiro.codigoTitulo)),
              QStringLiteral("1"));
    // Settled titles refuse another settlement; the first part cannot be reversed before the balance.
    EsperarRecusa([&] { Baixar(reciboMarco_, D(31, 3, 2026), "1.00"); },
                  "O valor nominal (1,00) não pode ser maior que o saldo devedor (0,00).");
    TServicoBaixaRecibo s(con());
    TRecibo r = s.CarregarRecibo(1, reciboMarco_, TTipoPessoa::Inquilino, 500);
    r.Baixa().dataPagamento = D(31, 3, 2026);
    r.Baixa().valorNominal = M("1.00");
    EsperarRecusa([&] { s.BaixarRecibo(r, 2); },
                  QStringLiteral("O título %1 já está quitado.").arg(primeiro.codigoTitulo).toUtf8().constData());
    EsperarRecusa([&] { TServicoBaixaRecibo(con()).ExtornarBaixa(1, parte, 1); }, "estorne antes a baixa do saldo");
}

TEST_F(BaixaBanco, RecusasDaBaixa) {
    TServicoBaixaRecibo s(con());
    TRecibo r = s.CarregarRecibo(1, reciboMarco_, TTipoPessoa::Inquilino, 500);
    TServicoCalcularRecibo().CalcularRecibo(r, D(28, 2, 2026));
    EsperarRecusa([&] { s.BaixarRecibo(r, 2); }, "anterior à competência do recibo (03/2026)");
    r.Baixa().dataPagamento = D(10, 3, 2026);
    r.Baixa().valorNominal = M("1500.01");
    EsperarRecusa([&] { s.BaixarRecibo(r, 2); }, "O valor nominal (1.500,01) não pode ser maior que o saldo devedor (1.500,00).");
    EXPECT_EQ(Contar(con(), QStringLiteral("TITULOSBAIXA")), 0);
}

// ---- payouts and their markers --------------------------------------------------------------------

class RepasseBanco : public BaixaBanco {
protected:
    void SetUp() override {
        BaixaBanco::SetUp();
        // Owner title of March (1360.00) settled on the owner side, and two older settlements written
        // before this system (two settlements of one title), to show markers per settlement.
        Baixar(reciboMarco_, D(15, 4, 2026), nullptr, TTipoPessoa::Proprietario, 10);
        tituloDono_ = ultimoTitulo_;
        Sql(con(), QStringLiteral(R"(
INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, VLR, OPERACAO, SITUACAO) VALUES (1, 900, 10, 1000, -1, 1);
INSERT INTO TITULOSBAIXA (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, VLRNOMINAL, VLRPAGO, DTPAGAMENTO, DTLANCAMENTO, CODIGOUSUARIO) VALUES (1, 900, 1, 600, 600, '2026-03-20', '2026-03-20', 0);
INSERT INTO TITULOSBAIXA (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, VLRNOMINAL, VLRPAGO, DTPAGAMENTO, DTLANCAMENTO, CODIGOUSUARIO) VALUES (1, 900, 2, 300, 300, '2026-03-25', '2026-03-25', 0);
INSERT INTO YSTCFGFINANCEIRO (CODIGOESCRIT, DATAINICIOUTILYST) VALUES (1, '2026-03-01')
)"));
    }

    TCheque Cheque(int numero, const char* valor) {
        TCheque c(1, 1, 1);
        c.CodigoContaBanc = 1;
        c.NumeroCheque = numero;
        c.Valor = M(valor);
        c.Nominal = QStringLiteral("Dono A");
        c.DataEmissao = D(16, 4, 2026);
        return c;
    }

    TTitulo Titulo(int codigo) {
        TTitulo t;
        t.codigoEscrit = 1;
        t.codigoTitulo = codigo;
        t.codigoPessoa = 10;
        t.dtEmissao = D(16, 4, 2026);
        return t;
    }

    int PagarPorCheque(std::vector<int> titulos, int numero, const char* valor, bool integrar = true) {
        std::vector<TTitulo> ts;
        for (int t : titulos) ts.push_back(Titulo(t));
        std::vector<TCheque> cs{Cheque(numero, valor)};
        EscopoTransacao tr(con());
        TServicoBaixaRecibo(con()).GravarTitulo(ts, cs);
        if (integrar) {
            TnIntegracaoKivYst i(con());
            i.CodigoEscrit = 1;
            i.CodigoContaBanc = 1;
            i.CodigoContaContraP = 1111;
            i.DataOperacao = cs[0].DataEmissao;
            i.Finalidade = fnPagamento;
            i.ModuloIntegracao = 52;
            i.ListaCheque = cs;
            i.Titulos = titulos;
            EXPECT_GT(i.GerarIntegracao(), 0);
            EXPECT_TRUE(i.ListaMensagens.empty());
        }
        tr.Confirmar();
        return cs[0].CodigoCheque;
    }

    QStringList Marcadores() {
        return Linhas(con(), QStringLiteral("SELECT B.CODIGOTITULO, B.CODIGOTITULOBAIXA, B.PAGADORTITULO, R.CODIGOREPASSE FROM "
                                            "TITULOSBAIXA B LEFT JOIN TITULOSBAIXAREPASSE R ON R.CODIGOESCRIT = B.CODIGOESCRIT AND "
                                            "R.CODIGOTITULO = B.CODIGOTITULO AND R.CODIGOTITULOBAIXA = B.CODIGOTITULOBAIXA WHERE "
                                            "B.CODIGOTITULO IN (900, %1) ORDER BY B.CODIGOTITULO, B.CODIGOTITULOBAIXA")
                                 .arg(tituloDono_));
    }

    int tituloDono_ = 0;
};

TEST_F(RepasseBanco, UmaEscritaQueFalhaNoMeioNaoDeixaNadaMesmoSemTransacaoDoChamador) {
    // Each writer, called outside any transaction, fails at its last statement: none of its
    // earlier statements may stay committed.
    struct Caso {
        const char* nome;
        const char* tabela;  // where the last statement writes
        std::function<void()> escrever;
    };
    const Caso casos[] = {
        {"repasse_por_cheque", "TITULOSBAIXAREPASSE",
         [&] {
             std::vector<TTitulo> ts{Titulo(tituloDono_), Titulo(900)};
             std::vector<TCheque> cs{Cheque(70, "2260.00")};
             TServicoBaixaRecibo(con()).GravarTitulo(ts, cs);
         }},
        {"baixa_parcial", "TITULOSBAIXAEVENTOS",
         [&] {
             TServicoBaixaRecibo s(con());
             TRecibo r = s.CarregarRecibo(1, reciboMarco_, TTipoPessoa::Inquilino, 500);
             TServicoCalcularRecibo().CalcularRecibo(r, D(20, 4, 2026), M("500.00"));
             s.BaixarRecibo(r, int(TTipoPessoa::Inquilino));
         }},
    };
    Sql(con(), QStringLiteral("CREATE EXCEPTION E_TESTE_ESCRITA 'escrita recusada'"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto retrato = [&] {
            return Retrato(con()) + Marcadores() + Linhas(con(), QStringLiteral("SELECT * FROM YSTCHEQUE")) +
                   Linhas(con(), QStringLiteral("SELECT * FROM TITULOSCHEQUE"));
        };
        const QStringList antes = retrato();
        Sql(con(), QStringLiteral("CREATE TRIGGER T_TESTE_ESCRITA FOR %1 BEFORE INSERT AS BEGIN EXCEPTION E_TESTE_ESCRITA; END")
                       .arg(QLatin1String(c.tabela)));
        EXPECT_THROW(c.escrever(), kiv::Erro);
        EXPECT_FALSE(con().InTransaction());
        EXPECT_EQ(retrato(), antes);
        Sql(con(), QStringLiteral("DROP TRIGGER T_TESTE_ESCRITA"));
        // Without the failure the same write goes through.
        EXPECT_NO_THROW(c.escrever());
        EXPECT_NE(retrato(), antes);
    }
}

TEST_F(RepasseBanco, CancelarChequeRestauraSoOsMarcadoresDele) {
    const QStringList antes = Marcadores();
    const int c70 = PagarPorCheque({900}, 70, "900.00");
    // A later settlement of the same title, paid by another cheque.
    Sql(con(), QStringLiteral("INSERT INTO TITULOSBAIXA (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, VLRNOMINAL, VLRPAGO, "
                              "DTPAGAMENTO, DTLANCAMENTO, CODIGOUSUARIO) VALUES (1, 900, 3, 100, 100, '2026-04-01', '2026-04-01', 0)"));
    const int c71 = PagarPorCheque({900}, 71, "100.00");
    // Cash batch of the March owner title.
    std::vector<TTitulo> cx{Titulo(tituloDono_)};
    cx[0].valor = M("1360.00");
    EscopoTransacao tr(con());
    const int lote = TServicoBaixaRecibo(con()).GravarTitulo(cx);
    TnIntegracaoKivYst caixa(con());
    caixa.CodigoEscrit = 1;
    caixa.CodigoContaContraP = 1101;
    caixa.DataOperacao = D(16, 4, 2026);
    caixa.Finalidade = fnPagamento;
    caixa.Titulos = {tituloDono_};
    EXPECT_GT(caixa.GerarIntegracao(), 0);
    tr.Confirmar();
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT L.CODIGOCONTA, L.NATUREZA, L.VALOR FROM YSTACERTOLANC L WHERE L.CODIGOCHEQUE IS NULL "
                                           "ORDER BY L.SEQ")),
              (QStringList{QStringLiteral("2101|D|1360.00"), QStringLiteral("1101|C|1360.00")}));
    const QString c70s = QString::number(c70), c71s = QString::number(c71), lotes = QString::number(lote);
    EXPECT_EQ(Marcadores(), (QStringList{QStringLiteral("%1|1|1|").arg(tituloDono_) + lotes, QStringLiteral("900|1|2|") + c70s,
                                         QStringLiteral("900|2|2|") + c70s, QStringLiteral("900|3|2|") + c71s}));
    // Nothing left to pay out: a share is never paid twice.
    std::vector<TTitulo> de_novo{Titulo(900)};
    std::vector<TCheque> ch{Cheque(72, "1.00")};
    EsperarRecusa([&] { TServicoBaixaRecibo(con()).GravarTitulo(de_novo, ch); }, "O título 900 não possui baixa pendente de repasse.");
    EXPECT_EQ(Contar(con(), QStringLiteral("YSTACERTOCH")), 2);

    EscopoTransacao tr2(con());
    EXPECT_EQ(TTiulosBaixa(con()).CancelarCheque(1, c70), 2);
    TnIntegracaoKivYst rev(con());
    rev.CodigoEscrit = 1;
    rev.Finalidade = fnPagamento;
    rev.Titulos = {900};
    EXPECT_EQ(rev.ReverterIntegracao(), 1);
    tr2.Confirmar();
    EXPECT_EQ(Marcadores(), (QStringList{QStringLiteral("%1|1|1|").arg(tituloDono_) + lotes, QStringLiteral("900|1|null|null"),
                                         QStringLiteral("900|2|null|null"), QStringLiteral("900|3|2|") + c71s}));
    // Cheque 71's posting stands with its own link; cheque 70's is gone with its lines.
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT H.CODIGOCHEQUE, A.VALORACERTO, (SELECT COUNT(*) FROM YSTACERTOLANC L WHERE "
                                           "L.CODIGOACERTO = A.CODIGOACERTO), (SELECT COUNT(*) FROM YSTACERTOCXTT X WHERE X.CODIGOACERTO "
                                           "= A.CODIGOACERTO) FROM YSTACERTO A JOIN YSTACERTOCH H ON H.CODIGOACERTO = A.CODIGOACERTO")),
              QStringList{c71s + QStringLiteral("|100.00|2|1")});
    EXPECT_EQ(Contar(con(), QStringLiteral("TITULOSCHEQUE WHERE CODIGOCHEQUE = ") + c70s), 0);
    EXPECT_EQ(Contar(con(), QStringLiteral("YSTCHEQUE")), 1);

    // The freed settlements can be paid again; then cancelling the cash batch frees only its own.
    PagarPorCheque({900}, 72, "900.00", false);
    EscopoTransacao tr3(con());
    EXPECT_EQ(TTiulosBaixa(con()).CancelarRepasseCarteira(1, lote), 1);
    tr3.Confirmar();
    EXPECT_EQ(Valor(con(), QStringLiteral("SELECT COUNT(*) FROM TITULOSBAIXA WHERE CODIGOTITULO = 900 AND PAGADORTITULO = 2")),
              QStringLiteral("3"));
    EXPECT_EQ(Contar(con(), QStringLiteral("TITULOSCARTEIRA")), 0);
    TnIntegracaoKivYst revCaixa(con());
    revCaixa.CodigoEscrit = 1;
    revCaixa.Finalidade = fnPagamento;
    revCaixa.TitulosBaixa = {tituloDono_};
    EXPECT_EQ(revCaixa.ReverterIntegracao(), 1);
    // Only cheque 71's posting is left.
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT A.VALORACERTO, H.CODIGOCHEQUE FROM YSTACERTO A LEFT JOIN YSTACERTOCH H ON "
                                           "H.CODIGOACERTO = A.CODIGOACERTO")),
              QStringList{QStringLiteral("100.00|") + c71s});

    // A paid-out settlement cannot be reversed.
    EsperarRecusa([&] { TServicoBaixaRecibo(con()).ExtornarBaixa(1, 900, 3); }, "já foi repassada");
    EXPECT_EQ(antes.size(), 3);  // before any payout: the three settlements, none marked
    for (const auto& l : antes) EXPECT_TRUE(l.endsWith(QStringLiteral("|null|null"))) << l.toStdString();
}

TEST_F(RepasseBanco, ChequeAntecipadoMarcaABaixaQuandoCompensado) {
    const int abril = Gerar(D(1, 4, 2026));
    TServicoBaixaRecibo s(con());
    TRecibo dono = s.CarregarRecibo(1, abril, TTipoPessoa::Proprietario, 10);
    ASSERT_GT(dono.codigoTitulo, 0);
    EXPECT_EQ(dono.valorNominal, M("1360.00"));
    // Paid by cheque before the tenant paid: the title is only linked.
    const int c80 = PagarPorCheque({dono.codigoTitulo}, 80, "1360.00", false);
    EXPECT_EQ(Contar(con(), QStringLiteral("TITULOSCHEQUE WHERE CODIGOTITULO = %1").arg(dono.codigoTitulo)), 1);
    std::vector<TTitulo> ts{Titulo(dono.codigoTitulo)};
    std::vector<TCheque> cs{Cheque(81, "1360.00")};
    EsperarRecusa([&] { s.GravarTitulo(ts, cs); },
                  QStringLiteral("O título %1 já está vinculado ao cheque %2.").arg(dono.codigoTitulo).arg(c80).toUtf8().constData());
    // The cheque is cashed: the settlement is written and carries the cheque's marker.
    dono.Baixa().dataPagamento = D(20, 5, 2026);
    dono.Baixa().valorNominal = dono.getSaldoDevedor();
    EscopoTransacao tr(con());
    s.BaixarCheque(dono);
    tr.Confirmar();
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT B.VLRPAGO, B.PAGADORTITULO, R.CODIGOREPASSE FROM TITULOSBAIXA B JOIN "
                                           "TITULOSBAIXAREPASSE R ON R.CODIGOESCRIT = B.CODIGOESCRIT AND R.CODIGOTITULO = B.CODIGOTITULO "
                                           "AND R.CODIGOTITULOBAIXA = B.CODIGOTITULOBAIXA WHERE B.CODIGOTITULO = %1")
                                .arg(dono.codigoTitulo)),
              QStringList{QStringLiteral("1360.00|2|%1").arg(c80)});
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT CODIGOEVENTO, OPERACAO, VLRLANC FROM TITULOSBAIXAEVENTOS WHERE CODIGOTITULO = %1 "
                                           "ORDER BY CODIGOTITULOBAIXAEVENTO")
                                .arg(dono.codigoTitulo)),
              (QStringList{QStringLiteral("1|1|1500.00"), QStringLiteral("4|-1|140.00")}));
    EscopoTransacao tr2(con());
    EXPECT_EQ(TTiulosBaixa(con()).CancelarCheque(1, c80), 1);
    tr2.Confirmar();
    EXPECT_EQ(Valor(con(), QStringLiteral("SELECT PAGADORTITULO FROM TITULOSBAIXA WHERE CODIGOTITULO = %1").arg(dono.codigoTitulo)),
              QStringLiteral("null"));
}

TEST_F(RepasseBanco, RemessaIntegradaEEstornadaPorInteiro) {
    Sql(con(), QStringLiteral("INSERT INTO CFGEMPRESAREM (CODIGOESCRIT, CODIGOCONTABANC, CODIGOCFGEMPRESAREM, CODIGOLEIAUTE) VALUES "
                              "(1, 1, 1, 240)"));
    TServicoBaixaRecibo s(con());
    TRemessa rem;
    rem.CodigoEscrit = 1;
    rem.CodigoContaBanc = 1;
    rem.CodigoCfgEmpresaRem = 1;
    EscopoTransacao tr(con());
    s.GravarRemessa(rem);
    std::vector<TTitulo> ts{Titulo(tituloDono_), Titulo(900)};
    TPagamento p;
    p.CodigoContaBanc = 1;
    p.CodigoRemessa = rem.CodigoRemessa;
    p.CodigoPessoaFin = 10;
    p.ValorPagamento = M("2260.00");
    p.DataPagamento = D(16, 4, 2026);
    std::vector<TPagamento> ps{p};
    s.GravarTitulo(ts, ps);
    TnIntegracaoKivYst i(con());
    i.CodigoEscrit = 1;
    i.CodigoContaBanc = 1;
    i.CodigoContaContraP = 1111;
    i.CodigoRemessa = rem.CodigoRemessa;
    i.DataOperacao = D(16, 4, 2026);
    i.Finalidade = fnPagamento;
    EXPECT_GT(i.GerarIntegracao(), 0);
    tr.Confirmar();
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT A.VALORACERTO, (SELECT COUNT(*) FROM YSTACERTOCXTT X WHERE X.CODIGOACERTO = "
                                           "A.CODIGOACERTO), (SELECT COUNT(*) FROM YSTACERTOREMESSA R WHERE R.CODIGOACERTO = "
                                           "A.CODIGOACERTO) FROM YSTACERTO A")),
              QStringList{QStringLiteral("2260.00|3|1")});
    EscopoTransacao tr2(con());
    EXPECT_EQ(TTiulosBaixa(con()).CancelarRemessa(1, 1, rem.CodigoRemessa), 3);
    TnIntegracaoKivYst rev(con());
    rev.CodigoEscrit = 1;
    rev.CodigoContaBanc = 1;
    rev.CodigoRemessa = rem.CodigoRemessa;
    rev.Finalidade = fnPagamento;
    EXPECT_EQ(rev.ReverterIntegracao(), 1);
    tr2.Confirmar();
    for (const char* t : {"YSTACERTO", "YSTACERTOLANC", "YSTACERTOCXTT", "YSTACERTOREMESSA", "REMESSA", "REMESSADET", "REMDETTITULOS",
                          "TITULOSBAIXAREPASSE"})
        EXPECT_EQ(Contar(con(), QString::fromLatin1(t)), 0) << t;
    EXPECT_EQ(Contar(con(), QStringLiteral("TITULOSBAIXA WHERE PAGADORTITULO IS NOT NULL")), 0);
}

TEST_F(RepasseBanco, RemessaRejeitadaDevolveSoOPagamentoRejeitado) {
    TServicoBaixaRecibo s(con());
    TRemessa rem;
    rem.CodigoEscrit = 1;
    rem.CodigoContaBanc = 1;
    rem.Descricao = QStringLiteral("Remessa teste");
    EscopoTransacao tr(con());
    Sql(con(), QStringLiteral("INSERT INTO CFGEMPRESAREM (CODIGOESCRIT, CODIGOCONTABANC, CODIGOCFGEMPRESAREM, CODIGOLEIAUTE) "
                              "VALUES (1, 1, 1, 240)"));
    rem.CodigoCfgEmpresaRem = 1;
    s.GravarRemessa(rem);
    auto pagar = [&](std::vector<int> titulos, const char* valor) {
        std::vector<TTitulo> ts;
        for (int t : titulos) {
            ts.push_back(Titulo(t));
            ts.back().percentual = P("100");
        }
        TPagamento p;
        p.CodigoContaBanc = 1;
        p.CodigoRemessa = rem.CodigoRemessa;
        p.CodigoPessoaFin = 10;
        p.ValorPagamento = M(valor);
        p.DataPagamento = D(16, 4, 2026);
        std::vector<TPagamento> ps{p};
        s.GravarTitulo(ts, ps);
        return ps[0].SeqRemessaDetalhe;
    };
    const int seq1 = pagar({900}, "900.00");
    const int seq2 = pagar({tituloDono_}, "1360.00");
    tr.Confirmar();
    EXPECT_EQ(rem.CodigoRemessa, 1);
    EXPECT_EQ(seq2, seq1 + 1);
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT SEQREMESSADETALHE, CODIGOTITULO, PERCENTUAL FROM REMDETTITULOS ORDER BY 1")),
              (QStringList{QStringLiteral("1|900|100.00"), QStringLiteral("2|%1|100.00").arg(tituloDono_)}));
    // The bank rejects the second payment.
    Sql(con(), QStringLiteral("UPDATE REMESSADET SET STATUS = 2 WHERE SEQREMESSADETALHE = %1").arg(seq2));
    EscopoTransacao tr2(con());
    EXPECT_EQ(TTiulosBaixa(con()).ExtornarSituacaoTitulosBaixa(1, 1, tituloDono_), 1);
    EXPECT_EQ(TTiulosBaixa(con()).ExtornarSituacaoTitulosBaixa(1, 1, 900), 2);  // the only item that paid it
    tr2.Confirmar();
    EXPECT_EQ(Contar(con(), QStringLiteral("TITULOSBAIXA WHERE PAGADORTITULO IS NOT NULL")), 0);
    EXPECT_EQ(Contar(con(), QStringLiteral("TITULOSBAIXAREPASSE")), 0);
}

// ---- posting from the start date --------------------------------------------------------------------

struct CasoIntegracao {
    const char* nome;
    const char* inicio;  // DATAINICIOUTILYST, nullptr: no row
    QDate pagamento;
    bool posta;
};
inline void PrintTo(const CasoIntegracao& c, std::ostream* os) { *os << c.nome; }

class IntegracaoCasos : public BaixaBanco, public ::testing::WithParamInterface<CasoIntegracao> {};

TEST_P(IntegracaoCasos, SoPostaAPartirDoInicio) {
    const auto& c = GetParam();
    if (c.inicio)
        Sql(con(), QStringLiteral("INSERT INTO YSTCFGFINANCEIRO (CODIGOESCRIT, DATAINICIOUTILYST) VALUES (1, '%1')")
                       .arg(QString::fromLatin1(c.inicio)));
    const TRecibo r = Baixar(reciboMarco_, c.pagamento);
    TnIntegracaoKivYst i(con());
    i.CodigoEscrit = 1;
    i.CodigoContaContraP = 1101;
    i.DataOperacao = c.pagamento;
    i.ModuloIntegracao = 52;
    i.Finalidade = fnRecebimento;
    i.Titulos = {r.codigoTitulo};
    ASSERT_TRUE(i.ValidarIntegracao());
    EscopoTransacao tr(con());
    const int acerto = i.GerarIntegracao();
    tr.Confirmar();
    EXPECT_TRUE(i.ListaMensagens.empty());
    if (!c.posta) {
        EXPECT_EQ(acerto, 0);
        EXPECT_EQ(Contar(con(), QStringLiteral("YSTACERTO")), 0);
        return;
    }
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT DATAACERTO, VALORACERTO, MODULOINTEGRACAO, FINALIDADE FROM YSTACERTO")),
              QStringList{QStringLiteral("%1|1655.00|52|1").arg(c.pagamento.toString(Qt::ISODate))});
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT CODIGOCONTA, NATUREZA, VALOR, CODIGOHIST FROM YSTACERTOLANC ORDER BY SEQ")),
              (QStringList{QStringLiteral("1101|D|1655.00|1"), QStringLiteral("1201|C|1500.00|1"), QStringLiteral("3102|C|150.00|2"),
                           QStringLiteral("3103|C|5.00|3")}));
    EXPECT_EQ(Valor(con(), QStringLiteral("SELECT FIRST 1 COMPLEMENTO FROM YSTACERTOLANC")),
              QStringLiteral("Recibo %1 - Inquilino Pessoa - Imóvel 77 - Casa 77").arg(reciboMarco_));
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT CODIGOTITULO, CODIGOTITULOBAIXA FROM YSTACERTOCXTT")),
              QStringList{QStringLiteral("%1|1").arg(r.codigoTitulo)});
    // Posting again adds nothing; the settlement cannot be reversed while posted.
    EXPECT_EQ(i.GerarIntegracao(), 0);
    EsperarRecusa([&] { TServicoBaixaRecibo(con()).ExtornarBaixa(1, r.codigoTitulo, 1); }, "integrada ao financeiro");
    // Reversal removes exactly what was posted.
    TnIntegracaoKivYst rev(con());
    rev.CodigoEscrit = 1;
    rev.Finalidade = fnRecebimento;
    rev.Titulos = {r.codigoTitulo};
    EscopoTransacao tr2(con());
    EXPECT_EQ(rev.ReverterIntegracao(), 1);
    tr2.Confirmar();
    for (const char* t : {"YSTACERTO", "YSTACERTOLANC", "YSTACERTOCXTT"}) EXPECT_EQ(Contar(con(), QString::fromLatin1(t)), 0) << t;
}

INSTANTIATE_TEST_SUITE_P(Casos, IntegracaoCasos,
                         ::testing::Values(CasoIntegracao{"DepoisDoInicio", "2026-03-01", D(20, 3, 2026), true},
                                           CasoIntegracao{"NoDiaDoInicio", "2026-03-20", D(20, 3, 2026), true},
                                           CasoIntegracao{"AntesDoInicio", "2026-03-21", D(20, 3, 2026), false},
                                           CasoIntegracao{"SemDataDeInicio", nullptr, D(20, 3, 2026), false}),
                         [](const auto& i) { return std::string(i.param.nome); });

TEST_F(BaixaBanco, ReversaoDeUmaBaixaMantemAsOutrasDaTransacao) {
    Sql(con(), QStringLiteral("INSERT INTO YSTCFGFINANCEIRO (CODIGOESCRIT, DATAINICIOUTILYST) VALUES (1, '2026-03-01')"));
    const int abril = Gerar(D(1, 4, 2026));
    const TRecibo marco = Baixar(reciboMarco_, D(20, 4, 2026));
    const TRecibo rAbril = Baixar(abril, D(20, 4, 2026));
    TnIntegracaoKivYst i(con());
    i.CodigoEscrit = 1;
    i.CodigoContaContraP = 1101;
    i.DataOperacao = D(20, 4, 2026);
    i.Titulos = {marco.codigoTitulo, rAbril.codigoTitulo};
    EscopoTransacao tr(con());
    ASSERT_GT(i.GerarIntegracao(), 0);
    tr.Confirmar();
    const QString total = Valor(con(), QStringLiteral("SELECT VALORACERTO FROM YSTACERTO"));
    TnIntegracaoKivYst rev(con());
    rev.CodigoEscrit = 1;
    rev.Titulos = {marco.codigoTitulo};
    EscopoTransacao tr2(con());
    rev.ReverterIntegracao();
    tr2.Confirmar();
    EXPECT_EQ(Valor(con(), QStringLiteral("SELECT VALORACERTO FROM YSTACERTO")),
              Valor(con(), QStringLiteral("SELECT VLRPAGO FROM TITULOSBAIXA WHERE CODIGOTITULO = %1").arg(rAbril.codigoTitulo)));
    EXPECT_NE(total, Valor(con(), QStringLiteral("SELECT VALORACERTO FROM YSTACERTO")));
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT DISTINCT CODIGOTITULO FROM YSTACERTOLANC")),
              QStringList{QString::number(rAbril.codigoTitulo)});
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT CODIGOTITULO FROM YSTACERTOCXTT")), QStringList{QString::number(rAbril.codigoTitulo)});
}

TEST_F(BaixaBanco, ValidacaoApontaContasQueNaoPodemReceberLancamento) {
    Sql(con(), QStringLiteral("UPDATE YSTCONTA SET TIPOCONTA = 1 WHERE CODIGOCONTA = 3103"));
    TnIntegracaoKivYst i(con());
    i.CodigoEscrit = 1;
    i.CodigoContaContraP = 1;
    i.ModuloIntegracao = 52;
    EXPECT_FALSE(i.ValidarIntegracao());
    QStringList m;
    for (const auto& x : i.ListaMensagens) m << x.Mensagem;
    EXPECT_EQ(m, (QStringList{QStringLiteral("A conta 3103 (juros) não é analítica."),
                              QStringLiteral("A conta 1 (conta informada) não é analítica.")}));
    TnIntegracaoKivYst outra(con());
    outra.CodigoEscrit = 2;
    EXPECT_FALSE(outra.ValidarIntegracao());
    EXPECT_EQ(outra.ListaMensagens.at(0).Mensagem,
              QStringLiteral("A empresa 2 não possui configuração da integração financeira da locação."));
}

// ---- person groups and audit log ----------------------------------------------------------------------

TEST_F(BaixaBanco, GrupoDePessoaEHistoricoDeAlteracoes) {
    SetGrupoPessoa(501, TTipoGrupoPessoa::Inquilino, con());
    SetGrupoPessoa(501, TTipoGrupoPessoa::Inquilino, con());
    SetGrupoPessoa(500, TTipoGrupoPessoa::Inquilino, con());  // keeps its account and origin
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT CODIGOPESSOAFIN, TIPOGRUPOPESSOA, LCTOSYS, CODIGOCONTA FROM PESSOAGRUPO WHERE "
                                           "TIPOGRUPOPESSOA = 2 ORDER BY 1")),
              (QStringList{QStringLiteral("500|2|0|1201"), QStringLiteral("501|2|1|null")}));
    EsperarRecusa([&] { SetGrupoPessoa(9999, TTipoGrupoPessoa::Fiador, con()); }, "A pessoa 9999 não está cadastrada.");

    con().DefinirUsuario(3, QStringLiteral("ana"));
    QVariantMap linha{{QStringLiteral("CODIGOIMOVEL"), 77},
                      {QStringLiteral("SEQ"), 4},
                      {QStringLiteral("CODIGOUSUARIO"), QVariant()},
                      {QStringLiteral("DATAHORAALTER"), QVariant()}};
    GravarLog(QStringLiteral("LctoFixo"), linha, {QStringLiteral("CODIGOIMOVEL"), QStringLiteral("SEQ")}, true, con());
    EXPECT_EQ(linha.value(QStringLiteral("CODIGOUSUARIO")).toInt(), 3);
    EXPECT_TRUE(linha.value(QStringLiteral("DATAHORAALTER")).toDateTime().isValid());
    EXPECT_EQ(Linhas(con(), QStringLiteral("SELECT TABELA, CHAVE, OPERACAO, CODIGOUSUARIO FROM LOGALTERACAO")),
              QStringList{QStringLiteral("LCTOFIXO|77;4|I|3")});
}

}  // namespace

// The settlements to post of many titles: the codes are bound in parts of a fixed size (one
// statement for every call and part, prepared once inside EscopoComandos), every settlement
// comes once and in the order of its title, whatever the order and repeats of the codes asked.
TEST_F(BaixaBanco, BaixasARecolherDeMuitosTitulosPorPartesNaOrdemDosTitulos) {
    const int abril = Gerar(D(1, 4, 2026));
    const TRecibo marco = Baixar(reciboMarco_, D(20, 4, 2026));
    const int baixaMarco = ultimaBaixa_;
    const TRecibo rAbril = Baixar(abril, D(20, 4, 2026));
    const int baixaAbril = ultimaBaixa_;
    ASSERT_LT(marco.codigoTitulo, rAbril.codigoTitulo);
    const int a = marco.codigoTitulo, b = rAbril.codigoTitulo;
    auto titulos = [](const std::vector<TBaixaARecolher>& v) {
        QStringList l;
        for (const auto& x : v)
            l << QStringLiteral("%1/%2 %3").arg(x.codigoTitulo).arg(x.codigoTituloBaixa).arg(x.pago > kiv::Money() ? "pago" : "-");
        return l;
    };
    const QStringList esperado{QStringLiteral("%1/%2 pago").arg(a).arg(baixaMarco), QStringLiteral("%1/%2 pago").arg(b).arg(baixaAbril)};
    // 252 distinct codes ten apart (so listed, not read as a range): three parts, the two in the middle one
    std::vector<int> muitos{b, b};
    for (int i = 1; i <= 120; ++i) muitos.push_back(-10 * i);
    for (int i = 1; i <= 130; ++i) muitos.push_back(b + 1000 + 10 * i);
    muitos.push_back(a);
    TIntegracaoRepBanco rep(con());
    kiv::db::EscopoLeitura leitura(con());
    kiv::db::EscopoComandos comandos(con());
    EXPECT_EQ(titulos(rep.BaixasARecolher(1, muitos, D(20, 4, 2026))), esperado);
    const auto antes = kiv::db::Contadores();
    EXPECT_EQ(titulos(rep.BaixasARecolher(1, {b, a}, D(20, 4, 2026))), esperado);
    EXPECT_EQ(titulos(rep.BaixasARecolher(1, {a}, D(20, 4, 2026))), esperado.mid(0, 1));
    EXPECT_TRUE(rep.BaixasARecolher(1, {a, b}, D(21, 4, 2026)).empty());
    EXPECT_TRUE(rep.BaixasARecolher(1, {}, D(20, 4, 2026)).empty());
    EXPECT_EQ(kiv::db::Contadores().preparos - antes.preparos, 0);  // the same statement each time
}

// Titles close together are read as one range of the title key: the settlements of titles in
// between that were not asked for, of the same date and not posted, are not taken, and a range
// reads no more than the titles it spans.
TEST_F(BaixaBanco, BaixasARecolherDeTitulosProximosLidasPorFaixaSoOsPedidos) {
    Nutildb::ExecutarSQLDireto(
        con(), QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                   "WHILE (I <= 60) DO BEGIN "
                   "INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, DTVENCTO, VLR, OPERACAO, SITUACAO) "
                   "VALUES (1, 800000 + :I, 500, DATE '2026-04-10', 10 + :I, 1, 1); "
                   "INSERT INTO TITULOSBAIXA (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, VLRNOMINAL, VLRPAGO, DTPAGAMENTO, "
                   "DTLANCAMENTO, CODIGOUSUARIO) VALUES (1, 800000 + :I, 1, 10 + :I, 10 + :I, DATE '2026-04-20', DATE '2026-04-20', 1); "
                   "I = I + 1; END END"));
    std::vector<int> pedidos;  // the odd ones, last first, one asked twice
    for (int i = 59; i >= 1; i -= 2) pedidos.push_back(800000 + i);
    pedidos.push_back(800031);
    TIntegracaoRepBanco rep(con());
    const long long antes = kiv::teste::LinhasLidas(con(), QStringLiteral("TITULOSBAIXA"));
    const auto r = rep.BaixasARecolher(1, pedidos, D(20, 4, 2026));
    const long long lidas = kiv::teste::LinhasLidas(con(), QStringLiteral("TITULOSBAIXA")) - antes;
    QStringList obtidos, esperados;
    for (const auto& b : r) obtidos << QStringLiteral("%1 %2").arg(b.codigoTitulo).arg(b.pago.toString(2));
    for (int i = 1; i <= 59; i += 2) esperados << QStringLiteral("%1 %2.00").arg(800000 + i).arg(10 + i);
    EXPECT_EQ(obtidos, esperados);
    EXPECT_LE(lidas, 61);
    // another date takes none of them
    EXPECT_TRUE(rep.BaixasARecolher(1, pedidos, D(21, 4, 2026)).empty());
}

// A posting looks each settlement up by its title: what it reads does not grow with the other
// settlements of the date nor with the company's postings (a large return settles thousands on
// one date, and an office posts every month).
TEST_F(BaixaBanco, BaixasARecolherLeemSoOsTitulosPedidos) {
    const TRecibo marco = Baixar(reciboMarco_, D(20, 4, 2026));
    // the statistics of an office whose settlements came after them, as after a large generation
    kiv::db::RecalcularEstatisticas(con());
    // 400 other settlements of the same date, posted
    Nutildb::ExecutarSQLDireto(
        con(), QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                              "INSERT INTO YSTACERTO (CODIGOESCRIT, CODIGOACERTO, DATAACERTO, VALORACERTO, MODULOINTEGRACAO, FINALIDADE) "
                              "VALUES (1, 900000, DATE '2026-04-20', 0, 52, 1); "
                              "WHILE (I <= 400) DO BEGIN "
                              "INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, DTVENCTO, VLR, OPERACAO, SITUACAO) "
                              "VALUES (1, 800000 + :I, 500, DATE '2026-04-10', 10, 1, 1); "
                              "INSERT INTO TITULOSBAIXA (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, VLRNOMINAL, VLRPAGO, DTPAGAMENTO, "
                              "DTLANCAMENTO, CODIGOUSUARIO) VALUES (1, 800000 + :I, 1, 10, 10, DATE '2026-04-20', DATE '2026-04-20', 1); "
                              "INSERT INTO YSTACERTOCXTT (CODIGOESCRIT, CODIGOACERTO, CODIGOTITULO, CODIGOTITULOBAIXA) "
                              "VALUES (1, 900000, 800000 + :I, 1); "
                              "I = I + 1; END END"));
    TIntegracaoRepBanco rep(con());
    const long long baixasAntes = kiv::teste::LinhasLidas(con(), QStringLiteral("TITULOSBAIXA"));
    const long long vinculosAntes = kiv::teste::LinhasLidas(con(), QStringLiteral("YSTACERTOCXTT"));
    const auto r = rep.BaixasARecolher(1, {marco.codigoTitulo}, D(20, 4, 2026));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].codigoTitulo, marco.codigoTitulo);
    EXPECT_LT(kiv::teste::LinhasLidas(con(), QStringLiteral("TITULOSBAIXA")) - baixasAntes, 20);
    EXPECT_LT(kiv::teste::LinhasLidas(con(), QStringLiteral("YSTACERTOCXTT")) - vinculosAntes, 20);
    // one of the posted ones is not posted again
    EXPECT_TRUE(rep.BaixasARecolher(1, {800001}, D(20, 4, 2026)).empty());
}
