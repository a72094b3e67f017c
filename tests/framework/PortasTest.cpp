// Dialogs and reports as ports, report folders and files, settings answers.
#include "FrameworkTeste.h"
#include "Relatorios.h"

#include <QDir>
#include <QFile>

using kiv::teste::AmbienteFramework;

TEST(DialogosTest, ScriptedAnswersAndRecordsEveryText) {
    AmbienteFramework amb;
    amb.dialogos->Responder(1);
    amb.dialogos->Responder(7);  // out of range: the last button (closing the window)
    amb.dialogos->Responder(1);
    EXPECT_EQ(Ndialogs::nMessageDlg("Deseja continuar?"), 1);
    EXPECT_EQ(Ndialogs::nMessageDlg("Excluir?", TnTipoDialogo::Aviso, {"Sim", "Não", "Cancelar"}), 2);
    QString escolhido;
    EXPECT_TRUE(Ndialogs::nInputQueryListBox("Configuração", {"Banco A", "Banco B"}, escolhido));
    EXPECT_EQ(escolhido, "Banco B");
    Ndialogs::nShowMessage("Pronto.");
    Ndialogs::nInformacao("Nada a fazer.");
    amb.dialogos->Responder(-1);
    EXPECT_FALSE(Ndialogs::nInputQueryListBox("Configuração", {"Banco A"}, escolhido));
    const auto& r = amb.dialogos->Registros();
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].tipo, TnTipoDialogo::Confirmacao);
    EXPECT_EQ(r[0].botoes, (QStringList{"Sim", "Não"}));
    EXPECT_EQ(r[1].resposta, 2);
    EXPECT_EQ(r[3].tipo, TnTipoDialogo::Mensagem);
    EXPECT_EQ(r[4].tipo, TnTipoDialogo::Informacao);
    try {
        Ndialogs::nConfirmar("Sem resposta?");
        FAIL();
    } catch (const kiv::Erro& e) {
        EXPECT_EQ(e.mensagem(), "Pergunta sem resposta roteirizada: Sem resposta?");
    }
}

TEST(DialogosTest, BoundaryShowsEachErrorKindAndAbortSilently) {
    AmbienteFramework amb;
    struct Caso {
        std::function<void()> f;
        TnTipoDialogo tipo;
        QString texto, foco;
    };
    const std::vector<Caso> casos = {
        {[] { EnField(QString("VALOR"), "O valor não pode ser negativo."); }, TnTipoDialogo::ErroCampo, "O valor não pode ser negativo.",
         "VALOR"},
        {[] { EnParam(QString("pConta"), "Informe a conta."); }, TnTipoDialogo::ErroParametro, "Informe a conta.", "pConta"},
        {[] { throw kiv::Erro("Falhou."); }, TnTipoDialogo::Erro, "Falhou.", ""},
    };
    for (const auto& c : casos) {
        amb.dialogos->Limpar();
        EXPECT_FALSE(ExecutarComando(c.f));
        ASSERT_EQ(amb.dialogos->Registros().size(), 1u);
        EXPECT_EQ(amb.dialogos->Registros()[0].tipo, c.tipo);
        EXPECT_EQ(amb.dialogos->Registros()[0].texto, c.texto);
        EXPECT_EQ(amb.dialogos->Registros()[0].foco, c.foco);
    }
    amb.dialogos->Limpar();
    EXPECT_FALSE(ExecutarComando([] { Abort(); }));
    EXPECT_TRUE(amb.dialogos->Registros().empty());
    EXPECT_TRUE(ExecutarComando([] {}));
}

TEST(DialogosTest, UnattendedRunsRefuseQuestionsAndLogMessages) {
    auto recusa = std::make_shared<TnDialogosRecusantes>();
    DefinirDialogos(recusa);
    try {
        Ndialogs::nMessageDlg("Confirma?");
        FAIL();
    } catch (const kiv::Erro& e) {
        EXPECT_EQ(e.mensagem(), "Operação interativa não permitida sem usuário.");
    }
    QString s;
    EXPECT_THROW(Ndialogs::nInputQueryListBox("Lista", {"a"}, s), kiv::Erro);
    Ndialogs::nShowMessage("Terminado.");
    EXPECT_EQ(recusa->Log(), (QStringList{"Confirma?", "Lista", "Terminado."}));
    DefinirDialogos(nullptr);
}

TEST(RelatoriosTest, FoldersFromSettingsWithDefaultsAndFilesByMask) {
    AmbienteFramework amb;
    Nutilconfig::nConfig().DefinirPastaPrograma(amb.pasta());
    const QStringList pastas = PastasRelatorio();
    ASSERT_EQ(pastas.size(), 2);
    EXPECT_EQ(pastas[0], QDir(amb.pasta()).filePath("Relatorio"));
    EXPECT_EQ(pastas[1], QDir(amb.pasta()).filePath("Usuario/Relatorio"));
    EXPECT_EQ(Nutilconfig::nConfig().Ler("PowerCaminhos", "Relatorio").toString(), pastas[0]);  // written with its default

    const QString usu = amb.pasta() + "/meus";
    QDir().mkpath(usu);
    Nutilconfig::nConfig().Gravar("PowerCaminhos", "UsuRelatorio", usu);
    for (const char* f : {"nKivRRReciboPagB.nr3", "NKIVRRRECIBOPAGA.NR3", "nKivRRReciboPag.txt", "outro.nr3"}) {
        QFile a(usu + "/" + f);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(ProcurarArquivos(usu, "*nKivRRReciboPag*.nr*"), (QStringList{"NKIVRRRECIBOPAGA.NR3", "nKivRRReciboPagB.nr3"}));
    EXPECT_EQ(ProcurarArquivos(usu, "nada*"), QStringList{});
    EXPECT_EQ(LocalizarRelatorio("nkivrrrecibopagb"), usu + "/nKivRRReciboPagB.nr3");
    EXPECT_EQ(LocalizarRelatorio("nKivRRBoletoGrafico"), "");

    auto rel = std::make_shared<TnRelatoriosGravados>();
    rel->exigirModelo = true;
    DefinirRelatorios(rel);
    try {
        Npqutil::ShowReport("nKivRRBoletoGrafico");
        FAIL();
    } catch (const kiv::Erro& e) {
        EXPECT_EQ(e.mensagem(), "Relatório nKivRRBoletoGrafico não encontrado nas pastas de relatórios.");
    }
    Npqutil::ShowReport("nKivRRReciboPagB", {{"pX", "1"}}, {.imprimir = true});
    ASSERT_EQ(rel->chamadas.size(), 1u);
    EXPECT_TRUE(rel->chamadas[0].opcoes.imprimir);
    DefinirRelatorios(nullptr);
    Nutilconfig::nConfig().DefinirPastaPrograma({});
}

TEST(RelatoriosTest, AListedNameOpensTheFileItWasListedFromAndAnEmptyNameNothing) {
    AmbienteFramework amb;
    Nutilconfig::nConfig().DefinirPastaPrograma(amb.pasta());
    const QString pasta = PastasRelatorio().at(0);
    QDir().mkpath(pasta);
    for (const char* f :
         {"01 nKivRRReciboPag Recibo de pagamento.nrh", "02 nKivRRReciboPag Segunda via.nrh", "semnome.nrh", "01 dois.nrh"}) {
        QFile a(pasta + "/" + f);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    }
    struct Caso {
        const char* arquivo;
        const char* nome;
    };
    for (const Caso& c :
         {Caso{"01 nKivRRReciboPag Recibo de pagamento.nrh", "nKivRRReciboPag"}, Caso{"semnome.nrh", ""}, Caso{"01 dois.nrh", ""},
          Caso{"/pasta/01 nKivRRReciboRescisaoContrato Recibo.nrh", "nKivRRReciboRescisaoContrato"}})
        EXPECT_EQ(NomeRelatorioDoArquivo(c.arquivo), c.nome) << c.arquivo;
    EXPECT_EQ(LocalizarRelatorio("nkivrrrecibopag"), pasta + "/01 nKivRRReciboPag Recibo de pagamento.nrh");  // the first listed
    EXPECT_EQ(LocalizarRelatorio("semnome"), pasta + "/semnome.nrh");  // a whole base name still opens its file
    EXPECT_EQ(LocalizarRelatorio(""), "");
    EXPECT_EQ(LocalizarRelatorio("dois"), "");
    Nutilconfig::nConfig().DefinirPastaPrograma({});
}

TEST(RelatoriosTest, SectionsRepeatPerRowNestedWithEscapedValues) {
    const TnBlocosRelatorio blocos{
        {"RECIBOS",
         {{{{"NR", "1"}, {"NOME", "Ana & <Cia>"}}, {{"LINHAS", {{{{"V", "10,00"}}, {}}, {{{"V", "2,50"}}, {}}}}}}, {{{"NR", "2"}}, {}}}}};
    struct Caso {
        const char* nome;
        const char* modelo;
        const char* esperado;
    };
    for (const Caso& c : {
             Caso{"rows in order", "${#RECIBOS}[${NR}]${/RECIBOS}", "[1][2]"},
             Caso{"nested lines, outer values", "${#RECIBOS}${NR}:${#LINHAS}${V}/${NR} ${/LINHAS};${/RECIBOS}", "1:10,00/1 2,50/1 ;2:;"},
             Caso{"escaped as single values", "${#recibos}${NOME}|${/recibos}", "Ana &amp; &lt;Cia&gt;||"},
             Caso{"report variable inside, row wins", "${#RECIBOS}${EMP}${NR} ${/RECIBOS}${NR}", "X1 X2 9"},
             Caso{"no list: the section goes", "a${#OUTRA}${NR}${/OUTRA}b", "ab"},
             Caso{"not a placeholder", "${ 1x } ${#}", "${ 1x } ${#}"},
         }) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(PreencherRelatorio(QString::fromUtf8(c.modelo), {{"EMP", "X"}, {"NR", "9"}}, blocos), QString::fromUtf8(c.esperado));
    }
    try {
        PreencherRelatorio("${#RECIBOS}${NR}", {}, blocos);
        FAIL();
    } catch (const kiv::Erro& e) {
        EXPECT_EQ(e.mensagem(), "Seção ${#RECIBOS} sem fim no relatório.");
    }
    // The port receives the blocks with the merged variables.
    auto rel = std::make_shared<TnRelatoriosGravados>();
    DefinirRelatorios(rel);
    Npqutil::ShowReport("nKivRRReciboPag", {{"pX", "1"}}, {}, blocos);
    ASSERT_EQ(rel->chamadas.size(), 1u);
    ASSERT_EQ(rel->chamadas[0].blocos.size(), 1u);
    EXPECT_EQ(rel->chamadas[0].blocos[0].second.size(), 2u);
    DefinirRelatorios(nullptr);
}

TEST(VariaveisTest, CaseInsensitiveAndEmptyRemoves) {
    TnVariaveis v;
    v.Definir("pNOMEEMPRESA_Pad", "Imobiliária");
    v.Definir("PNOMEEMPRESA_PAD", "Outra");
    EXPECT_EQ(v.Itens().size(), 1u);
    EXPECT_EQ(v.Valor("pnomeempresa_pad"), "Outra");
    v.Definir("pNomeEmpresa_Pad", "");
    EXPECT_FALSE(v.Contem("pNOMEEMPRESA_Pad"));
    EXPECT_EQ(v.Valor("pNOMEEMPRESA_Pad"), "");
}

TEST(ConfiguracaoTest, ProductModuleTestModeAndDevExpressFromSettings) {
    AmbienteFramework amb;
    Nutilconfig::nConfig().DefinirModoTeste(std::nullopt);
    EXPECT_EQ(Nutil::PegarProduto(), 2);
    EXPECT_TRUE(Nutilconfig::nConfig().SemDevExpress());
    EXPECT_FALSE(Nutil::ModoTeste());
    Nutilconfig::nConfig().Gravar("Produto", "Linha", 5);
    Nutilconfig::nConfig().Gravar("Configuracao", "SemDevExpress", 0);
    Nutilconfig::nConfig().Gravar("Configuracao", "ModoTeste", 1);
    EXPECT_EQ(Nutil::PegarProduto(), 5);
    EXPECT_FALSE(Nutilconfig::nConfig().SemDevExpress());
    EXPECT_TRUE(Nutil::ModoTeste());
    EXPECT_EQ(Nutilpersonal::PegarModuloAtual(), 52);
    Nutilconfig::nConfig().Gravar("Produto", "Linha", "x");
    EXPECT_EQ(Nutil::PegarProduto(), 2);
    Nutilconfig::nConfig().DefinirModoTeste(false);  // the harness wins over the setting
    EXPECT_FALSE(Nutil::ModoTeste());
}
