// Two workstations on one server doing the same thing at the same moment: settling one
// receipt, paying out one owner title, generating one month, taking the next number of a
// counter. One of them does it; the other waits and is refused with its message (or, for a
// counter, takes the next number), and nothing of a refused save remains.
#include "EscopoTransacao.h"
#include "EscritorioTeste.h"

#include "Contador.h"
#include "GerarRecibo.h"
#include "ListaNotaFiscal.h"
#include "ServicoBaixaRecibo.h"
#include "ServicoCalcularRecibo.h"
#include "ServidorFirebirdTeste.h"
#include "SqlLocacao.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <thread>

using namespace teste;
using kiv::db::ConfiguracaoConexao;
using kiv::db::TnDMConexao;

namespace {

const QString kOutroUsuario = QStringLiteral("O registro está sendo alterado por outro usuário. Tente novamente em instantes.");

class Concorrencia : public ::testing::Test {
protected:
    void SetUp() override {
        auto& servidor = kiv::teste::ServidorFirebird::DoProcesso();
        ASSERT_TRUE(servidor.ativo()) << "o servidor Firebird de testes não pôde ser iniciado: " << servidor.erro().toStdString();
        cfg_ = servidor.novoBanco();
        escritorio_ = TnDMConexao::Conectar(cfg_);
        MontarEscritorio(*escritorio_);
    }
    std::unique_ptr<TnDMConexao> estacao() { return TnDMConexao::Conectar(cfg_); }
    TnDMConexao& escritorio() { return *escritorio_; }

    // The month listed by a generator of the workstation (not saved).
    static std::unique_ptr<TnKivDPGerarRecibo> Listar(TnDMConexao& con, QDate competencia) {
        auto g = std::make_unique<TnKivDPGerarRecibo>(false, con);
        g->CodigoEscrit = 1;
        g->Competencia = competencia;
        g->GerarRecibo();
        return g;
    }
    static std::vector<TRecibo*> Todos(TnKivDPGerarRecibo& g) {
        std::vector<TRecibo*> r;
        for (const auto& x : g.Recibos()) r.push_back(x.get());
        return r;
    }
    int GerarMarco() {
        auto g = Listar(escritorio(), D(1, 3, 2026));
        EXPECT_EQ(g->Recibos().size(), 1u);
        g->GravarRecibo(Todos(*g));
        return g->Recibos()[0]->codigoRecibo;
    }
    // The carrier of a receipt as a settlement screen holds it, priced for the date.
    static TRecibo Carregar(TnDMConexao& con, int recibo, QDate data, const char* nominal, TTipoPessoa lado = TTipoPessoa::Inquilino,
                            int pessoa = 500) {
        TRecibo r = TServicoBaixaRecibo(con).CarregarRecibo(1, recibo, lado, pessoa);
        TServicoCalcularRecibo().CalcularRecibo(r, data, nominal ? M(nominal) : kiv::Money());
        return r;
    }

    // The first workstation has done `primeira` inside its open transaction; the second runs
    // `segunda` in a transaction of its own on another thread, and must wait on a statement
    // containing `espera` until the first ends (commit or rollback). Answers the second's
    // refusal (empty when it saved).
    QString EmParalelo(TnDMConexao& a, TnDMConexao& b, const std::function<void()>& primeira, const std::function<void()>& segunda,
                       const QString& espera, bool primeiraConfirma) {
        a.StartTransaction();
        primeira();
        QString recusa;
        std::atomic<bool> terminou{false};
        std::thread outra([&] {
            try {
                kiv::db::NaTransacao(b, segunda);
            } catch (const kiv::Erro& e) {
                recusa = e.mensagem();
            }
            terminou = true;
        });
        bool esperando = false;
        for (int i = 0; i < 1000 && !esperando && !terminou; ++i) {
            esperando = Valor(escritorio(), QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND "
                                                           "MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SQL_TEXT CONTAINING '%1'")
                                                .arg(espera))
                            .toInt() > 0;
            if (!esperando) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(esperando) << "a segunda estação não chegou a esperar em " << espera.toStdString();
        EXPECT_FALSE(terminou) << "a segunda estação não esperou: " << recusa.toStdString();
        if (primeiraConfirma)
            a.Commit();
        else
            a.RollBack();
        outra.join();
        EXPECT_FALSE(b.InTransaction());
        return recusa;
    }

    ConfiguracaoConexao cfg_;
    std::unique_ptr<TnDMConexao> escritorio_;
};

struct CasoBaixaDupla {
    const char* nome;
    const char* nominal;  // nullptr: the whole balance
    bool primeiraConfirma;
};
void PrintTo(const CasoBaixaDupla& c, std::ostream* os) { *os << c.nome; }

class BaixaDupla : public Concorrencia, public ::testing::WithParamInterface<CasoBaixaDupla> {};

// Both workstations loaded the receipt while it was open and settle it at the same moment.
TEST_P(BaixaDupla, UmaSoEstacaoBaixaOReciboEADaOutraNadaFica) {
    const auto caso = GetParam();
    const int recibo = GerarMarco();
    const int titulos = Contar(escritorio(), QStringLiteral("TITULOS"));
    auto a = estacao();
    auto b = estacao();
    TRecibo ra = Carregar(*a, recibo, D(10, 3, 2026), caso.nominal);
    TRecibo rb = Carregar(*b, recibo, D(10, 3, 2026), caso.nominal);
    const QString recusa = EmParalelo(
        *a, *b, [&] { TServicoBaixaRecibo(*a).BaixarRecibo(ra, 2); }, [&] { TServicoBaixaRecibo(*b).BaixarRecibo(rb, 2); },
        QStringLiteral("UPDATE TITULOS SET"), caso.primeiraConfirma);
    if (caso.primeiraConfirma)
        EXPECT_EQ(recusa, kOutroUsuario);
    else
        EXPECT_TRUE(recusa.isEmpty()) << recusa.toStdString();
    // one settlement with its events, one split title at most
    EXPECT_EQ(Contar(escritorio(), QStringLiteral("TITULOSBAIXA")), 1);
    EXPECT_EQ(Valor(escritorio(), QStringLiteral("SELECT COUNT(DISTINCT CODIGOTITULOBAIXA) FROM TITULOSBAIXAEVENTOS")),
              QStringLiteral("1"));
    EXPECT_EQ(Contar(escritorio(), QStringLiteral("TITULOS")), titulos + (caso.nominal ? 1 : 0));
    const QString nominal = caso.nominal ? QString::fromLatin1(caso.nominal) : QStringLiteral("1500.00");
    EXPECT_EQ(Valor(escritorio(), QStringLiteral("SELECT SUM(VLRNOMINAL) FROM TITULOSBAIXA")), nominal);
    // the receipt's tenant titles still add up to the receipt's amount
    EXPECT_EQ(Valor(escritorio(), QStringLiteral("SELECT SUM(T.VLR) FROM TITULOS T JOIN RECIBOTITULOS R ON R.CODIGOESCRIT = "
                                                 "T.CODIGOESCRIT AND R.CODIGOTITULO = T.CODIGOTITULO WHERE R.TIPOPESSOA = 2")),
              QStringLiteral("1500.00"));
}

INSTANTIATE_TEST_SUITE_P(Casos, BaixaDupla,
                         ::testing::Values(CasoBaixaDupla{"InteiraPrimeiraConfirma", nullptr, true},
                                           CasoBaixaDupla{"InteiraPrimeiraDesiste", nullptr, false},
                                           CasoBaixaDupla{"ParcialPrimeiraConfirma", "500.00", true},
                                           CasoBaixaDupla{"ParcialPrimeiraDesiste", "500.00", false}),
                         [](const auto& i) { return std::string(i.param.nome); });

// A workstation reads the titles of its marked rows at once before settling them; another one
// pays 1000.00 of the same title meanwhile. The first one's settlement, priced on the 1500.00
// it read, is refused and writes nothing: a part of 500.00 would otherwise split the 500.00
// left into a settled 500.00 and an open title of 0.00.
TEST_F(Concorrencia, TituloLidoAntesEAlteradoPorOutraEstacaoRecusaABaixa) {
    int mes = 3;  // each case on a month of its own
    for (const char* nominal : {"500.00", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(nominal ? nominal : "saldo inteiro");
        auto g = Listar(escritorio(), D(1, mes, 2026));
        ASSERT_EQ(g->Recibos().size(), 1u);
        g->GravarRecibo(Todos(*g));
        const int recibo = g->Recibos()[0]->codigoRecibo;
        const QDate pagamento = D(10, mes++, 2026);
        auto a = estacao();
        auto b = estacao();
        TRecibo ra = Carregar(*a, recibo, pagamento, nominal);
        a->StartTransaction();
        TServicoBaixaRecibo sa(*a);
        sa.LerTitulos(1, {ra.codigoTitulo});
        TRecibo rb = Carregar(*b, recibo, pagamento, "1000.00");
        kiv::db::NaTransacao(*b, [&] { TServicoBaixaRecibo(*b).BaixarRecibo(rb, 2); });
        const QStringList baixas = Linhas(escritorio(), QStringLiteral("SELECT * FROM TITULOSBAIXA ORDER BY CODIGOTITULO"));
        try {
            sa.BaixarRecibo(ra, 2);
            ADD_FAILURE() << "a baixa foi feita sobre o saldo lido antes";
        } catch (const kiv::Erro& e) {
            EXPECT_EQ(e.mensagem(),
                      QStringLiteral("O título %1 foi alterado por outro usuário; carregue os recibos novamente.").arg(ra.codigoTitulo));
        }
        a->RollBack();
        EXPECT_EQ(Linhas(escritorio(), QStringLiteral("SELECT * FROM TITULOSBAIXA ORDER BY CODIGOTITULO")), baixas);
        EXPECT_EQ(Valor(escritorio(), QStringLiteral("SELECT VLR FROM TITULOS WHERE CODIGOTITULO = %1").arg(ra.codigoTitulo)),
                  QStringLiteral("500.00"));
        // read again, the balance settles
        TRecibo rc = Carregar(*a, recibo, pagamento, nullptr);
        kiv::db::NaTransacao(*a, [&] { TServicoBaixaRecibo(*a).BaixarRecibo(rc, 2); });
        EXPECT_EQ(Valor(escritorio(), QStringLiteral("SELECT SITUACAO FROM TITULOS WHERE CODIGOTITULO = %1").arg(ra.codigoTitulo)),
                  QStringLiteral("1"));
    }
}

// A bank return read twice (again on the same workstation, or on another one after the first
// ended): the payment it carries settles the receipt once; the second reading is refused by
// the settlement and writes nothing.
TEST_F(Concorrencia, RetornoLidoDuasVezesBaixaUmaVez) {
    const int recibo = GerarMarco();
    auto a = estacao();
    auto b = estacao();
    TRecibo ra = Carregar(*a, recibo, D(10, 3, 2026), nullptr);
    TRecibo rb = Carregar(*b, recibo, D(10, 3, 2026), nullptr);
    kiv::db::NaTransacao(*a, [&] { TServicoBaixaRecibo(*a).BaixarRecibo(ra, 2); });
    const QStringList depois = Linhas(escritorio(), QStringLiteral("SELECT * FROM TITULOSBAIXA"));
    for (TnDMConexao* c : {a.get(), b.get()}) {
        TRecibo r = c == a.get() ? Carregar(*a, recibo, D(10, 3, 2026), nullptr) : rb;
        r.codigoTitulo = ra.codigoTitulo;
        try {
            kiv::db::NaTransacao(*c, [&] { TServicoBaixaRecibo(*c).BaixarRecibo(r, 2); });
            ADD_FAILURE() << "o mesmo pagamento foi baixado duas vezes";
        } catch (const kiv::Erro& e) {
            EXPECT_EQ(e.mensagem(), QStringLiteral("O título %1 já está quitado.").arg(ra.codigoTitulo));
        }
    }
    EXPECT_EQ(Linhas(escritorio(), QStringLiteral("SELECT * FROM TITULOSBAIXA")), depois);
}

// Two workstations pay out the same owner title at once (cash payout): its settlement is paid
// out once.
TEST_F(Concorrencia, RepasseDeUmTituloDoProprietarioSoUmaVez) {
    const int recibo = GerarMarco();
    TRecibo dono = Carregar(escritorio(), recibo, D(15, 4, 2026), nullptr, TTipoPessoa::Proprietario, 10);
    kiv::db::NaTransacao(escritorio(), [&] { TServicoBaixaRecibo(escritorio()).BaixarRecibo(dono, 1); });
    auto titulo = [&] {
        TTitulo t;
        t.codigoEscrit = 1;
        t.codigoTitulo = dono.codigoTitulo;
        t.codigoPessoa = 10;
        t.dtEmissao = D(16, 4, 2026);
        return std::vector<TTitulo>{t};
    };
    auto a = estacao();
    auto b = estacao();
    auto ta = titulo(), tb = titulo();
    const QString recusa = EmParalelo(
        *a, *b, [&] { TServicoBaixaRecibo(*a).GravarTitulo(ta); }, [&] { TServicoBaixaRecibo(*b).GravarTitulo(tb); },
        QStringLiteral("UPDATE TITULOSBAIXA SET PAGADORTITULO"), true);
    EXPECT_EQ(recusa, kOutroUsuario);
    EXPECT_EQ(Valor(escritorio(), QStringLiteral("SELECT COUNT(DISTINCT SEQ) FROM TITULOSCARTEIRA")), QStringLiteral("1"));
    EXPECT_EQ(Contar(escritorio(), QStringLiteral("TITULOSBAIXAREPASSE")), 1);
    EXPECT_EQ(Valor(escritorio(), QStringLiteral("SELECT PAGADORTITULO FROM TITULOSBAIXA WHERE CODIGOTITULO = %1").arg(dono.codigoTitulo)),
              QStringLiteral("1"));
    // once the first has ended, a payout of the same title is refused before it writes
    auto tc = titulo();
    try {
        TServicoBaixaRecibo(*b).GravarTitulo(tc);
        ADD_FAILURE() << "o título foi repassado duas vezes";
    } catch (const kiv::Erro& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("O título %1 não possui baixa pendente de repasse.").arg(dono.codigoTitulo));
    }
    EXPECT_EQ(Contar(escritorio(), QStringLiteral("TITULOSBAIXAREPASSE")), 1);
}

// Two workstations issue cheque number 70 of the company's account 1 at once, each paying a
// title of its own in advance: the number is issued once.
struct CasoChequeDuplo {
    const char* nome;
    bool primeiraConfirma;
};
void PrintTo(const CasoChequeDuplo& c, std::ostream* os) { *os << c.nome; }

class ChequeDuplo : public Concorrencia, public ::testing::WithParamInterface<CasoChequeDuplo> {};

TEST_P(ChequeDuplo, UmNumeroDeChequeEmitidoUmaVezNaConta) {
    const auto caso = GetParam();
    Sql(escritorio(), QStringLiteral("INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, VLR, OPERACAO, SITUACAO) VALUES "
                                     "(1, 901, 10, 300, -1, 0);\nINSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, VLR, "
                                     "OPERACAO, SITUACAO) VALUES (1, 902, 20, 400, -1, 0)"));
    auto pagar = [](TnDMConexao& c, int titulo, const char* valor) {
        TTitulo t;
        t.codigoEscrit = 1;
        t.codigoTitulo = titulo;
        t.dtEmissao = D(16, 4, 2026);
        std::vector<TTitulo> ts{t};
        TCheque ch(1, 1, 1);
        ch.CodigoContaBanc = 1;
        ch.NumeroCheque = 70;
        ch.Valor = M(valor);
        ch.DataEmissao = D(16, 4, 2026);
        std::vector<TCheque> cs{ch};
        TServicoBaixaRecibo(c).GravarTitulo(ts, cs);
    };
    auto a = estacao();
    auto b = estacao();
    const QString recusa = EmParalelo(
        *a, *b, [&] { pagar(*a, 901, "300.00"); }, [&] { pagar(*b, 902, "400.00"); }, QStringLiteral("PESSOACONTABANC"),
        caso.primeiraConfirma);
    EXPECT_EQ(Contar(escritorio(), QStringLiteral("YSTCHEQUE WHERE NUMEROCHEQUE = 70")), 1);
    EXPECT_EQ(Contar(escritorio(), QStringLiteral("TITULOSCHEQUE")), 1);
    if (caso.primeiraConfirma) {
        EXPECT_EQ(recusa, QStringLiteral("O cheque número 70 já foi emitido na conta 1."));
        EXPECT_EQ(Valor(escritorio(), QStringLiteral("SELECT CODIGOTITULO FROM TITULOSCHEQUE")), QStringLiteral("901"));
    } else {
        EXPECT_TRUE(recusa.isEmpty()) << recusa.toStdString();
        EXPECT_EQ(Valor(escritorio(), QStringLiteral("SELECT CODIGOTITULO FROM TITULOSCHEQUE")), QStringLiteral("902"));
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, ChequeDuplo,
                         ::testing::Values(CasoChequeDuplo{"PrimeiraConfirma", true}, CasoChequeDuplo{"PrimeiraDesiste", false}),
                         [](const auto& i) { return std::string(i.param.nome); });

// Two workstations issue the invoices of March from the same first number at once: the
// second waits for the first's run and is then refused by the stored number, whole.
TEST_F(Concorrencia, NotasFiscaisDeDuasEstacoesNaoRepetemNumeroNemRecibo) {
    const int recibo = GerarMarco();
    TRecibo r = Carregar(escritorio(), recibo, D(10, 3, 2026), nullptr);
    kiv::db::NaTransacao(escritorio(), [&] { TServicoBaixaRecibo(escritorio()).BaixarRecibo(r, 2); });
    Sql(escritorio(), QStringLiteral("UPDATE EMPRESACONFIGURACAO SET EMITENOTASERVICO = '1' WHERE CODIGOESCRIT = 1"));
    auto lista = [](TnDMConexao& c) {
        auto l = std::make_unique<TnKivListaNotaFiscal>(c);
        l->CodigoEscrit = 1;
        l->SerieNotaServ = QStringLiteral("A");
        l->NumeroInicialNotaServ = 1;
        l->DataInicial = D(1, 3, 2026);
        l->DataFinal = D(31, 3, 2026);
        l->DataEmissao = D(31, 3, 2026);
        l->PeriodoNota = QStringLiteral("Março/2026");
        return l;
    };
    auto a = estacao();
    auto b = estacao();
    auto la = lista(*a), lb = lista(*b);
    const QString recusa = EmParalelo(
        *a, *b, [&] { la->GerarDadosNotaFiscal(); }, [&] { lb->GerarDadosNotaFiscal(); }, QStringLiteral("EMPRESACONFIGURACAO"), true);
    EXPECT_EQ(la->ListaNotaFiscal().size(), 1u);
    EXPECT_TRUE(lb->ListaNotaFiscal().empty());
    // the receipt is invoiced by the first run: the second finds nothing left to invoice
    EXPECT_TRUE(recusa.isEmpty()) << recusa.toStdString();
    EXPECT_EQ(Contar(escritorio(), QStringLiteral("NOTASERVICO")), 1);
    EXPECT_EQ(Valor(escritorio(), QStringLiteral("SELECT SERIENOTASERV || NUMERONOTASERV FROM RECIBO WHERE CODIGORECIBO = %1").arg(recibo)),
              QStringLiteral("A1"));
}

struct CasoMesDuplo {
    const char* nome;
    bool primeiraConfirma;
};
void PrintTo(const CasoMesDuplo& c, std::ostream* os) { *os << c.nome; }

class MesDuplo : public Concorrencia, public ::testing::WithParamInterface<CasoMesDuplo> {};

// Both workstations listed March before either saved, and save at the same moment.
TEST_P(MesDuplo, OMesEGravadoUmaVezEASegundaRecusadaComAMensagemDaGeracao) {
    const auto caso = GetParam();
    auto a = estacao();
    auto b = estacao();
    auto ga = Listar(*a, D(1, 3, 2026));
    auto gb = Listar(*b, D(1, 3, 2026));
    ASSERT_EQ(ga->Recibos().size(), 1u);
    ASSERT_EQ(gb->Recibos().size(), 1u);
    const QString recusa = EmParalelo(
        *a, *b, [&] { ga->GravarRecibo(Todos(*ga)); }, [&] { gb->GravarRecibo(Todos(*gb)); }, QStringLiteral("GERACAORECIBO"),
        caso.primeiraConfirma);
    if (caso.primeiraConfirma) {
        EXPECT_EQ(recusa, QStringLiteral("O imóvel 77 já possui recibo na competência 03/2026."));
        EXPECT_EQ(gb->Recibos()[0]->codigoRecibo, 0) << "o recibo recusado ficou com o código da gravação desfeita";
    } else {
        EXPECT_TRUE(recusa.isEmpty()) << recusa.toStdString();
    }
    EXPECT_EQ(Contar(escritorio(), QStringLiteral("RECIBO")), 1);
    EXPECT_EQ(Contar(escritorio(), QStringLiteral("RECIBOTITULOS")), 2);
    EXPECT_EQ(Contar(escritorio(), QStringLiteral("TITULOS")), 2);
    EXPECT_EQ(Valor(escritorio(), QStringLiteral("SELECT COUNT(DISTINCT CODIGORECIBO) FROM RECIBOEVENTO")), QStringLiteral("1"));
    // the guard only serialises the saves: the month can be generated again once its receipt is gone
    Sql(escritorio(), QStringLiteral("DELETE FROM RECIBOTITULOS;\nDELETE FROM TITULOS;\nDELETE FROM RECIBOEVENTO;\nDELETE FROM RECIBO"));
    auto de_novo = Listar(escritorio(), D(1, 3, 2026));
    ASSERT_EQ(de_novo->Recibos().size(), 1u);
    de_novo->GravarRecibo(Todos(*de_novo));
    EXPECT_EQ(Contar(escritorio(), QStringLiteral("RECIBO")), 1);
}

INSTANTIATE_TEST_SUITE_P(Casos, MesDuplo, ::testing::Values(CasoMesDuplo{"PrimeiraConfirma", true}, CasoMesDuplo{"PrimeiraDesiste", false}),
                         [](const auto& i) { return std::string(i.param.nome); });

// The counters that run without gaps: the slip configuration's our-number (its rows locked
// as the slip run does) and the remittance file's sequence (advanced with RETURNING as the
// remittance save does).
struct CasoContador {
    const char* nome;
    const char* tomar;  // the statement that takes the number, answering it in column N
    const char* coluna;
};
void PrintTo(const CasoContador& c, std::ostream* os) { *os << c.nome; }

class Contador : public Concorrencia, public ::testing::WithParamInterface<CasoContador> {
protected:
    void SetUp() override {
        Concorrencia::SetUp();
        Sql(escritorio(), QStringLiteral("INSERT INTO EMPRESACFGBOLETO (CODIGOESCRIT, CODIGOEMPRESACFGBOLETO, CODIGOCONTABANC, CARTEIRA, "
                                         "NOSSONUMERO, LOCALDEPAGAMENTO, TIPOPROTESTO, TIPOCOBRANCA, EMISSAOBOLETO, ESPECIETITULO, "
                                         "SEQULTARQREM) VALUES (1, 1, 1, 17, 40, 'Pagável em qualquer banco', 0, 1, 1, 2, NULL)"));
    }
    int Tomar(TnDMConexao& c) {
        const auto q = kiv::db::TomarContador(c, QString::fromLatin1(GetParam().tomar), {});
        return q->FieldByName(QStringLiteral("N")).AsInteger();
    }
    // what the save writes back (the slip run; the remittance advanced the counter already)
    void Gravar(TnDMConexao& c, int n) {
        if (QLatin1String(GetParam().coluna) == QLatin1String("NOSSONUMERO"))
            LocacaoSql::Executar(c, QStringLiteral("UPDATE EMPRESACFGBOLETO SET NOSSONUMERO = :n WHERE CODIGOESCRIT = 1"), {{"n", n}});
    }
};

TEST_P(Contador, ASegundaEstacaoEsperaETomaOProximoNumero) {
    const int inicial = Valor(escritorio(), QStringLiteral("SELECT COALESCE(%1, 0) FROM EMPRESACFGBOLETO").arg(GetParam().coluna)).toInt();
    auto a = estacao();
    auto b = estacao();
    int na = 0, nb = 0;
    // the first gives up: the second takes the very number the first had taken
    QString recusa = EmParalelo(
        *a, *b,
        [&] {
            na = Tomar(*a);
            Gravar(*a, na);
        },
        [&] {
            nb = Tomar(*b);
            Gravar(*b, nb);
        },
        QStringLiteral("EMPRESACFGBOLETO"), false);
    EXPECT_TRUE(recusa.isEmpty()) << recusa.toStdString();
    EXPECT_EQ(na, inicial + 1);
    EXPECT_EQ(nb, inicial + 1);
    // the first commits: the second waits and goes on from the first's number
    recusa = EmParalelo(
        *a, *b,
        [&] {
            na = Tomar(*a);
            Gravar(*a, na);
        },
        [&] {
            nb = Tomar(*b);
            Gravar(*b, nb);
        },
        QStringLiteral("EMPRESACFGBOLETO"), true);
    EXPECT_TRUE(recusa.isEmpty()) << recusa.toStdString();
    EXPECT_EQ(na, inicial + 2);
    EXPECT_EQ(nb, inicial + 3);
    EXPECT_EQ(Valor(escritorio(), QStringLiteral("SELECT %1 FROM EMPRESACFGBOLETO").arg(GetParam().coluna)).toInt(), inicial + 3);
    // a counter is never taken outside the save that uses it
    EXPECT_THROW(Tomar(*a), kiv::Erro);
}

// A counter held past the lock wait refuses the second with the lock message, without retrying.
TEST_P(Contador, ContadorPresoAlemDaEsperaRecusaComAMensagemDeBloqueio) {
    auto a = estacao();
    auto b = estacao();
    kiv::db::EscopoTransacao tr(*a);
    Tomar(*a);
    const auto inicio = std::chrono::steady_clock::now();
    try {
        kiv::db::NaTransacao(*b, [&] { Tomar(*b); });
        ADD_FAILURE() << "tomou o número preso por outra estação";
    } catch (const kiv::db::ErroBanco& e) {
        EXPECT_EQ(e.mensagem(), kOutroUsuario);
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count();
    std::cout << "espera esgotada em " << ms << " ms\n";
    EXPECT_GE(ms, 13000);
    EXPECT_LT(ms, 25000) << "a estação tentou de novo depois de esgotar a espera";
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Contador,
    ::testing::Values(CasoContador{"NossoNumeroDaConfiguracao",
                                   "SELECT NOSSONUMERO + 1 AS N FROM EMPRESACFGBOLETO WHERE CODIGOESCRIT = 1 "
                                   "ORDER BY CODIGOEMPRESACFGBOLETO FOR UPDATE WITH LOCK",
                                   "NOSSONUMERO"},
                      CasoContador{"SequenciaDoArquivoRemessa",
                                   "UPDATE EMPRESACFGBOLETO SET SEQULTARQREM = COALESCE(SEQULTARQREM, 0) + 1 WHERE CODIGOESCRIT = 1 "
                                   "AND CODIGOEMPRESACFGBOLETO = 1 RETURNING SEQULTARQREM AS N",
                                   "SEQULTARQREM"}),
    [](const auto& i) { return std::string(i.param.nome); });

}  // namespace
