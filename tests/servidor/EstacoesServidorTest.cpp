// Several workstations on one Firebird server: each thread is a workstation with its own
// connection through "127.0.0.1/PORTA:caminho" to a private server (ServidorFirebirdTeste.h).
#include "EscopoTransacao.h"
#include "EscritorioTeste.h"

#include "BancoDeDados.h"
#include "Migracoes.h"
#include "SchemaKiv.h"
#include "ServicoBaixaRecibo.h"
#include "ServidorFirebirdTeste.h"
#include "SqlLocacao.h"
#include "TnDMSQLDataSet.h"

#include <QFile>

#include <atomic>
#include <barrier>
#include <chrono>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using namespace teste;
using kiv::db::ConfiguracaoConexao;
using kiv::db::TnDMConexao;

namespace {

// Both lock tests compare this text whole, for a row changed under a waiting save and for a wait
// that runs out, so it must match the database layer's message letter for letter.
const QString kOutroUsuario = QStringLiteral("O registro está sendo alterado por outro usuário. Tente novamente em instantes.");

// Each test gets its database from SetUp and opens its workstations on it through estacao().
// Several tests count whole tables, so they depend on starting from exactly the rows SetUp writes.
class Estacoes : public ::testing::Test {
protected:
    void SetUp() override {
        auto& servidor = kiv::teste::ServidorFirebird::DoProcesso();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // server or with escritorio_ still null.
        ASSERT_TRUE(servidor.ativo()) << "o servidor Firebird de testes não pôde ser iniciado: " << servidor.erro().toStdString();
        cfg_ = servidor.novoBanco();
        escritorio_ = TnDMConexao::Conectar(cfg_);
        MontarEscritorio(*escritorio_);
        // The remittance headers written by the concurrent test carry company 1, account 1 and
        // configuration 1, the same key values as this row.
        Sql(*escritorio_, QStringLiteral("INSERT INTO CFGEMPRESAREM (CODIGOESCRIT, CODIGOCONTABANC, CODIGOCFGEMPRESAREM, CODIGOLEIAUTE) "
                                         "VALUES (1, 1, 1, 240)"));
    }
    // Every call opens a separate connection owned by the caller. Separate connections have
    // separate transactions, which is what lets two workstations in one process block each other.
    std::unique_ptr<TnDMConexao> estacao() { return TnDMConexao::Conectar(cfg_); }
    TnDMConexao& escritorio() { return *escritorio_; }

    ConfiguracaoConexao cfg_;
    // An observer connection on which the tests never open a transaction themselves. They use it
    // to prepare rows, poll the monitoring tables and read the outcome, so it holds no lock the
    // workstations could wait on.
    std::unique_ptr<TnDMConexao> escritorio_;
};

TEST_F(Estacoes, ConectamPeloServidorNoEnderecoLocal) {
    auto& servidor = kiv::teste::ServidorFirebird::DoProcesso();
    EXPECT_TRUE(cfg_.banco.startsWith(QStringLiteral("127.0.0.1/%1:").arg(servidor.porta()))) << cfg_.banco.toStdString();
    EXPECT_FALSE(cfg_.embarcado());
    auto con = estacao();
    EXPECT_EQ(Linhas(*con, QStringLiteral("SELECT TRIM(MON$REMOTE_PROTOCOL), SUBSTRING(MON$REMOTE_ADDRESS FROM 1 FOR 10) FROM "
                                          "MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION")),
              QStringList{QStringLiteral("TCPv4|127.0.0.1/")});

    ConfiguracaoConexao errada = cfg_;
    errada.senha = QStringLiteral("masterkey");
    try {
        TnDMConexao::Conectar(errada);
        // FAIL() records the failure and returns from the test, so an accepted password does not
        // go on to the remaining checks.
        FAIL() << "senha errada aceita";
    } catch (const kiv::db::ErroBanco& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Usuário ou senha inválidos para o banco de dados \"%1\".").arg(cfg_.banco));
    }
    // the server opens nothing outside its own folder
    ConfiguracaoConexao fora = cfg_;
    fora.banco = QStringLiteral("127.0.0.1/%1:/tmp/kiv-fora-da-pasta.fdb").arg(servidor.porta());
    EXPECT_THROW(kiv::db::Anexo::criar(fora), kiv::db::ErroBanco);
    // The exception alone would not show that nothing was written before the refusal. The server
    // runs on this machine, so the test can look for the file directly.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/kiv-fora-da-pasta.fdb")));
}

// A database is created on the server as an office does it (kiv-db create), then the
// program's own opening finds it current.
TEST_F(Estacoes, BancoCriadoPeloServidorAbreComoNoPrograma) {
    auto& servidor = kiv::teste::ServidorFirebird::DoProcesso();
    const ConfiguracaoConexao cfg = servidor.configuracao(QStringLiteral("criado-pelo-servidor.fdb"));
    {
        // The inner scope closes the creating connection before the database is opened again, so
        // the checks below see what was stored and not the state of a live connection. On a new
        // database the number of scripts applied must equal the whole list.
        auto con = std::make_unique<TnDMConexao>(kiv::db::Anexo::criar(cfg));
        EXPECT_EQ(kiv::db::Migracoes::Aplicar(*con, kiv::schema::Migracoes()), int(kiv::schema::Migracoes().size()));
    }
    auto aberto = kiv::db::AbrirBanco(cfg, kiv::schema::Migracoes(), false);
    EXPECT_FALSE(aberto.criado);
    EXPECT_EQ(aberto.scriptsAplicados, 0);
    // Taking back() as the current version relies on the migration list being in ascending order
    // of version.
    EXPECT_EQ(kiv::db::Migracoes::VersaoAtual(*aberto.conexao), kiv::schema::Migracoes().back().versao);
    // a server database is never created by opening it
    EXPECT_THROW(kiv::db::AbrirBanco(servidor.configuracao(QStringLiteral("nao-existe.fdb")), kiv::schema::Migracoes(), true),
                 kiv::db::ErroBanco);
}

// Workstations that take codes in transactions open at the same moment: every save goes
// through, and no code is handed out twice, key or not.
TEST_F(Estacoes, CodigosTomadosAoMesmoTempoNuncaSeRepetem) {
    // 4 workstations x 25 rounds give 100 saves, so 100 codes of each kind are expected at the
    // end.
    constexpr int kEstacoes = 4;
    constexpr int kRodadas = 25;
    // The connections are opened here, before the threads start. Thread n uses only conexoes[n],
    // and the vector does not change while the threads run.
    std::vector<std::unique_ptr<TnDMConexao>> conexoes;
    for (int i = 0; i < kEstacoes; ++i) conexoes.push_back(estacao());
    // each round, every workstation has taken its codes and written its rows before any commits
    std::barrier todasTomaram(kEstacoes);
    // Guards tomados and erros, which all the threads write to.
    std::mutex m;
    std::map<QString, std::vector<qlonglong>> tomados;
    std::vector<QString> erros;
    // One workstation's work. Each round has two phases split by the barrier: take codes and write
    // rows in an open transaction, then commit. Errors derived from kiv::Erro are collected
    // instead of asserted, so that a failing workstation still completes its rounds.
    auto trabalho = [&](int n) {
        TnDMConexao& c = *conexoes[size_t(n)];
        for (int r = 0; r < kRodadas; ++r) {
            // Codes stay local until the commit has succeeded. Only then are they copied to
            // tomados, so the final count covers saved codes alone.
            std::map<QString, qlonglong> meus;
            try {
                c.StartTransaction();
                // The other workstations' rows of this round may be written but are not committed,
                // so they are invisible here. A code worked out as the highest visible one plus
                // one would come out the same on several workstations.
                const int titulo = LocacaoSql::ProximoCodigo(c, QStringLiteral("TITULOS"), QStringLiteral("CODIGOTITULO"),
                                                             QStringLiteral("CODIGOESCRIT = :e"), {{"e", 1}});
                LocacaoSql::Executar(c,
                                     QStringLiteral("INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, VLR, OPERACAO, "
                                                    "SITUACAO) VALUES (1, :t, 10, 100, -1, 0)"),
                                     {{"t", titulo}});
                meus[QStringLiteral("título")] = titulo;
                TRemessa rem;  // the remittance header as the payout writes it
                rem.CodigoEscrit = 1;
                rem.CodigoContaBanc = 1;
                rem.CodigoCfgEmpresaRem = 1;
                TServicoBaixaRecibo(c).GravarRemessa(rem);
                // The code is read after GravarRemessa because the caller sets only the other
                // three fields; the save fills in this one.
                meus[QStringLiteral("remessa")] = rem.CodigoRemessa;
                // The filter names the remittance just created, which has no items yet. The final
                // check still wants item numbers distinct over all 100 saves, so numbering that
                // restarted at 1 for each remittance would fail.
                const int item =
                    LocacaoSql::ProximoCodigo(c, QStringLiteral("REMESSADET"), QStringLiteral("SEQREMESSADETALHE"),
                                              QStringLiteral("CODIGOESCRIT = :e AND CODIGOCONTABANC = :cb AND CODIGOREMESSA = :r"),
                                              {{"e", 1}, {"cb", 1}, {"r", rem.CodigoRemessa}});
                const int id = LocacaoSql::ProximoCodigo(c, QStringLiteral("REMESSADET"), QStringLiteral("IDPAGAMENTO"), QString(), {});
                LocacaoSql::Executar(
                    c,
                    QStringLiteral("INSERT INTO REMESSADET (CODIGOESCRIT, CODIGOCONTABANC, CODIGOREMESSA, SEQREMESSADETALHE, "
                                   "CODIGOPESSOAFIN, IDPAGAMENTO, VALORPAGAMENTO, STATUS) VALUES (1, 1, :r, :s, 10, :id, 100, 0)"),
                    {{"r", rem.CodigoRemessa}, {"s", item}, {"id", id}});
                meus[QStringLiteral("item")] = item;
                meus[QStringLiteral("pagamento")] = id;
                // the framework's automatic key of a contract
                const qlonglong contrato = kiv::db::TnDMSQLDataSet(&c).PegarProximoCodigoInt(
                    QStringLiteral("CONTRATO"), QStringLiteral("CODIGOCONTRATO"), QStringLiteral("CODIGOESCRIT = 1"));
                LocacaoSql::Executar(
                    c,
                    QStringLiteral("INSERT INTO CONTRATO (CODIGOESCRIT, CODIGOCONTRATO, CODIGOIMOVEL, CODIGOPESSOAFIN, BAIXADO) "
                                   "VALUES (1, :c, 77, 500, '0')"),
                    {{"c", contrato}});
                meus[QStringLiteral("contrato")] = contrato;
            } catch (const kiv::Erro& e) {
                // StartTransaction may itself be what failed, hence the check. Clearing meus keeps
                // the codes of a refused save from being published after the barrier.
                if (c.InTransaction()) c.RollBack();
                meus.clear();
                std::lock_guard l(m);
                erros.push_back(QStringLiteral("estação %1, rodada %2: %3").arg(n).arg(r).arg(e.mensagem()));
            }
            // A workstation whose save failed must arrive here too. The barrier needs all 4 in
            // each round, and one that left early would block the others forever.
            todasTomaram.arrive_and_wait();
            try {
                // After a failed first phase there is no transaction to commit and meus is empty,
                // so this block does nothing.
                if (c.InTransaction()) c.Commit();
                std::lock_guard l(m);
                for (const auto& [nome, v] : meus) tomados[nome].push_back(v);
            } catch (const kiv::Erro& e) {
                // The refused transaction has to be ended before the next round calls
                // StartTransaction on the same connection.
                c.RollBack();
                std::lock_guard l(m);
                erros.push_back(QStringLiteral("estação %1, rodada %2, ao confirmar: %3").arg(n).arg(r).arg(e.mensagem()));
            }
        }
    };
    const auto inicio = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < kEstacoes; ++i) threads.emplace_back(trabalho, i);
    // The lambda captures the barrier, the mutex and the lists by reference. Joining keeps them
    // alive for the threads and lets the checks below read the results without the lock.
    for (auto& t : threads) t.join();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count();
    std::cout << kEstacoes << " estações x " << kRodadas << " gravações em " << ms << " ms\n";

    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(erros.empty()) << erros.size() << " gravações recusadas; a primeira: " << erros.front().toStdString();
    const size_t total = size_t(kEstacoes * kRodadas);
    for (const char* nome : {"título", "remessa", "item", "pagamento", "contrato"}) {
        // If no code of this kind was saved, operator[] creates an empty list and the size check
        // reports 0 instead of 100.
        const auto& v = tomados[QString::fromUtf8(nome)];
        EXPECT_EQ(v.size(), total) << nome;
        // The set drops duplicates, so 100 codes with one repeated would give 99 against 100.
        EXPECT_EQ(std::set<qlonglong>(v.begin(), v.end()).size(), v.size()) << "códigos repetidos de " << nome;
    }
    EXPECT_EQ(Contar(escritorio(), QStringLiteral("TITULOS")), int(total));
    EXPECT_EQ(Valor(escritorio(), QStringLiteral("SELECT COUNT(DISTINCT IDPAGAMENTO) FROM REMESSADET")).toInt(), int(total));
    // The extra one is the contract already in the prepared office: 100 + 1 = 101. TITULOS has no
    // such addition, so it must start empty.
    EXPECT_EQ(Contar(escritorio(), QStringLiteral("CONTRATO")), int(total) + 1);
}

// Two workstations save over the same title at once. The second waits for the first; when the
// first commits, the second is refused with the lock message and nothing of its save remains;
// when the first gives up, the second saves.
struct CasoConcorrencia {
    // Becomes the suffix of the test's name, so it must be unique among the cases and hold only
    // characters GoogleTest accepts there.
    const char* nome;
    bool primeiraConfirma;  // false: the first workstation rolls back
    // The expected outcome for the second workstation, not an instruction to it: it saves exactly
    // when the first gives up.
    bool segundaGrava;
    const char* valorFinal;
};

// Inheriting from Estacoes gives every case its own run of SetUp, so the fixed title codes can be
// reused from case to case.
class GravacoesSimultaneas : public Estacoes, public ::testing::WithParamInterface<CasoConcorrencia> {};

// GoogleTest finds this function by argument type and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const CasoConcorrencia& c, std::ostream* os) { *os << c.nome; }

TEST_P(GravacoesSimultaneas, ASegundaEsperaEOuGravaOuERecusadaSemDeixarNada) {
    const auto caso = GetParam();
    // The shared title starts at 100, so the final value shows who wrote last: 111 for the first
    // workstation, 222 for the second.
    Sql(escritorio(), QStringLiteral("INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, VLR, OPERACAO, SITUACAO) VALUES "
                                     "(1, 7000, 10, 100, -1, 0)"));
    auto primeira = estacao();
    auto segunda = estacao();
    // each save writes a title of its own and then changes the shared one, all in one transaction
    auto gravar = [](TnDMConexao& c, int proprio, const char* valor) {
        kiv::db::NaTransacao(c, [&] {
            LocacaoSql::Executar(c,
                                 QStringLiteral("INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, VLR, OPERACAO, "
                                                "SITUACAO) VALUES (1, :t, 10, 1, -1, 0)"),
                                 {{"t", proprio}});
            LocacaoSql::Executar(c, QStringLiteral("UPDATE TITULOS SET VLR = :v WHERE CODIGOESCRIT = 1 AND CODIGOTITULO = 7000"),
                                 {{"v", QString::fromLatin1(valor)}});
        });
    };
    // The first workstation does the same two steps with a transaction opened by hand, because it
    // has to stay open until the second is seen waiting.
    primeira->StartTransaction();
    LocacaoSql::Executar(*primeira, QStringLiteral("INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, VLR, OPERACAO, "
                                                   "SITUACAO) VALUES (1, 7001, 10, 1, -1, 0)"));
    // From here until the commit or rollback this transaction holds title 7000, and another update
    // of that row has to wait.
    LocacaoSql::Executar(*primeira, QStringLiteral("UPDATE TITULOS SET VLR = 111 WHERE CODIGOESCRIT = 1 AND CODIGOTITULO = 7000"));

    QString recusa;
    // recusa is written before this flag is set, and the main thread reads it only after seeing
    // the flag or after join(), so the plain string needs no lock.
    std::atomic<bool> terminou{false};
    std::thread outra([&] {
        try {
            gravar(*segunda, 7002, "222");
        } catch (const kiv::Erro& e) {
            recusa = e.mensagem();
        }
        terminou = true;
    });
    // the first ends only once the second is waiting on the title
    bool esperando = false;
    // The pauses add up to at most 500 x 10 ms = 5 s, well below the 14 s or more that a blocked
    // save waits according to the last test. The loop also stops early if the second ends without
    // waiting.
    for (int i = 0; i < 500 && !esperando && !terminou; ++i) {
        // State 1 is a statement being executed. The first workstation's update has the same text
        // but has already finished, so it does not count. This query contains the searched text
        // itself, which is why its own connection is left out.
        esperando = Valor(escritorio(), QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND "
                                                       "MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND "
                                                       "MON$SQL_TEXT CONTAINING 'UPDATE TITULOS SET VLR'"))
                        .toInt() > 0;
        if (!esperando) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(esperando) << "a segunda estação não chegou a esperar pelo título";
    EXPECT_FALSE(terminou) << "a segunda estação não esperou: " << recusa.toStdString();
    if (caso.primeiraConfirma)
        primeira->Commit();
    else
        primeira->RollBack();
    // The join comes before the checks because the second's save ends only after the first
    // releases the title.
    outra.join();

    if (caso.segundaGrava) {
        EXPECT_TRUE(recusa.isEmpty()) << recusa.toStdString();
    } else {
        // Releasing the row is not enough when the first commits: the title changed after the
        // second's transaction began, so its update is refused instead of overwriting 111.
        EXPECT_EQ(recusa, kOutroUsuario);
    }
    EXPECT_EQ(Valor(escritorio(), QStringLiteral("SELECT VLR FROM TITULOS WHERE CODIGOTITULO = 7000")),
              QString::fromLatin1(caso.valorFinal));
    EXPECT_EQ(Contar(escritorio(), QStringLiteral("TITULOS WHERE CODIGOTITULO = 7001")), caso.primeiraConfirma ? 1 : 0);
    EXPECT_EQ(Contar(escritorio(), QStringLiteral("TITULOS WHERE CODIGOTITULO = 7002")), caso.segundaGrava ? 1 : 0)
        << "a gravação recusada deixou parte do que escreveu";
    // NaTransacao must close the transaction on both paths, after a save and after a refusal.
    EXPECT_FALSE(segunda->InTransaction());
}

INSTANTIATE_TEST_SUITE_P(Casos, GravacoesSimultaneas,
                         ::testing::Values(CasoConcorrencia{"PrimeiraConfirma", true, false, "111.00"},
                                           CasoConcorrencia{"PrimeiraDesiste", false, true, "222.00"}),
                         [](const auto& i) { return std::string(i.param.nome); });

// A number counted per parent row (the amendments of a contract) stays the highest plus one:
// two workstations that take the same one are told apart by the key, and the second save
// is refused whole.
TEST_F(Estacoes, AditivoNumeradoPorContratoRecusaASegundaInteira) {
    auto primeira = estacao();
    auto segunda = estacao();
    // The filter limits the numbering to contract 100. The office starts with one amendment there,
    // so the next number is 2.
    auto aditivo = [](TnDMConexao& c) {
        return kiv::db::TnDMSQLDataSet(&c).PegarProximoCodigoInt(QStringLiteral("CONTRATOLOCACAO"), QStringLiteral("CODIGOCONTRATOLOCACAO"),
                                                                 QStringLiteral("CODIGOESCRIT = 1 AND CODIGOCONTRATO = 100"));
    };
    // The title is written before the amendment, so a refusal on the amendment's key leaves an
    // earlier row to be undone.
    auto gravar = [](TnDMConexao& c, qlonglong numero, int titulo) {
        LocacaoSql::Executar(c,
                             QStringLiteral("INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, VLR, OPERACAO, SITUACAO) "
                                            "VALUES (1, :t, 10, 1, -1, 0)"),
                             {{"t", titulo}});
        LocacaoSql::Executar(
            c,
            QStringLiteral("INSERT INTO CONTRATOLOCACAO (CODIGOESCRIT, CODIGOCONTRATO, CODIGOCONTRATOLOCACAO, DTCONTRATOINI, "
                           "DTCONTRATOFIM, DTVIGINI, DTVIGFIM, CODIGOINDICEREAJUST, VLRALUGUEL, VLRBONIFICACAO, PERCMULTA, "
                           "VLRMULTACONTRATUAL, TIPOLOCACAO, TIPOGARANTIA, PERTAXADMIN, INCIDTAXADMIN, VLRTAXADMIN, DATAHORAALTER) "
                           "VALUES (1, 100, :n, '2027-01-01', '2027-12-31', '2027-01-01', '2027-12-31', 1, 1600, 100, 10, "
                           "4800, 1, 0, 10, 2, 150, CURRENT_TIMESTAMP)"),
            {{"n", numero}});
    };
    primeira->StartTransaction();
    const qlonglong n1 = aditivo(*primeira);
    gravar(*primeira, n1, 7201);
    QString recusa;
    // Written by the second thread and read only after join().
    qlonglong n2 = 0;
    std::atomic<bool> terminou{false};
    std::thread outra([&] {
        try {
            kiv::db::NaTransacao(*segunda, [&] {
                n2 = aditivo(*segunda);  // the first's amendment is not committed yet
                gravar(*segunda, n2, 7202);
            });
        } catch (const kiv::Erro& e) {
            recusa = e.mensagem();
        }
        terminou = true;
    });
    bool esperando = false;
    for (int i = 0; i < 500 && !esperando && !terminou; ++i) {
        // The first's insert has finished and is no longer active, so a match means the second's
        // insert is still executing, held at the key by the first's uncommitted row.
        esperando = Valor(escritorio(), QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND "
                                                       "MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND "
                                                       "MON$SQL_TEXT CONTAINING 'INSERT INTO CONTRATOLOCACAO'"))
                        .toInt() > 0;
        if (!esperando) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(esperando) << "a segunda estação não chegou a esperar pela chave";
    // This commit turns the wait into a refusal: the first's row with number 2 becomes final, and
    // the second's insert with the same number breaks the key.
    primeira->Commit();
    outra.join();
    EXPECT_EQ(n1, 2);
    EXPECT_EQ(n2, 2);
    // The refusal comes from the duplicate key and not from a locked row, so the message differs
    // from kOutroUsuario.
    EXPECT_EQ(recusa, QStringLiteral("Registro já existe: a chave informada está em uso."));
    // The amendment the office started with plus the first workstation's one.
    EXPECT_EQ(Contar(escritorio(), QStringLiteral("CONTRATOLOCACAO WHERE CODIGOCONTRATO = 100")), 2);
    EXPECT_EQ(Contar(escritorio(), QStringLiteral("TITULOS WHERE CODIGOTITULO = 7202")), 0)
        << "a gravação recusada deixou parte do que escreveu";
}

// A workstation that holds a row longer than the wait is told so, and its save leaves nothing.
TEST_F(Estacoes, RegistroPresoAlemDaEsperaRecusaComAMensagemDeBloqueio) {
    Sql(escritorio(), QStringLiteral("INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, VLR, OPERACAO, SITUACAO) VALUES "
                                     "(1, 7100, 10, 100, -1, 0)"));
    auto primeira = estacao();
    auto segunda = estacao();
    primeira->StartTransaction();
    LocacaoSql::Executar(*primeira, QStringLiteral("UPDATE TITULOS SET VLR = 111 WHERE CODIGOESCRIT = 1 AND CODIGOTITULO = 7100"));
    const auto inicio = std::chrono::steady_clock::now();
    try {
        // No second thread is needed here. The first connection simply keeps its transaction open,
        // and the wait ends by itself when its time runs out.
        kiv::db::NaTransacao(*segunda, [&] {
            LocacaoSql::Executar(*segunda,
                                 QStringLiteral("INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, VLR, OPERACAO, "
                                                "SITUACAO) VALUES (1, 7101, 10, 1, -1, 0)"));
            LocacaoSql::Executar(*segunda, QStringLiteral("UPDATE TITULOS SET VLR = 222 WHERE CODIGOESCRIT = 1 AND CODIGOTITULO = 7100"));
        });
        // ADD_FAILURE does not leave the test, so the commit and the checks on the rows still run.
        ADD_FAILURE() << "gravou sobre um registro preso por outra estação";
    } catch (const kiv::db::ErroBanco& e) {
        EXPECT_EQ(e.mensagem(), kOutroUsuario);
    }
    // The cast drops fractions of a second, so a wait of 14.9 s counts as 14 and passes the lower
    // bound. No upper bound is checked.
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - inicio).count();
    EXPECT_GE(s, 14) << "a estação não esperou pelo registro";
    // The first commits only after the refusal, so 111 below shows that its own change survived
    // and the refused 222 was not stored.
    primeira->Commit();
    EXPECT_EQ(Contar(escritorio(), QStringLiteral("TITULOS WHERE CODIGOTITULO = 7101")), 0);
    EXPECT_EQ(Valor(escritorio(), QStringLiteral("SELECT VLR FROM TITULOS WHERE CODIGOTITULO = 7100")), QStringLiteral("111.00"));
}

}  // namespace
