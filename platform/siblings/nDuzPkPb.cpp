// Real-estate base modules the rental system opens by name: companies, properties
// with their owners, events, readjustment indexes and the company configuration.
#include "ModulosIrmaos.h"

using kiv::irmaos::TnTabelaDecl;

// Companies: the list shows each company with its person's name (a company's person
// code equals its company code); the rental menu checks the last selection against it.
KIV_MODULO_IRMAO(TnDuzDCEmpresa,
                 (TnTabelaDecl{.select = "SELECT t_t.CODIGOESCRIT, p.NOME FROM ESCRITORIO t_t "
                                         "LEFT JOIN PESSOAFINANCEIRO p ON p.CODIGOPESSOAFIN = t_t.CODIGOESCRIT",
                               .ordem = "CODIGOESCRIT",
                               .caption = "Empresas",
                               .tipoForm = ntfConGrid,
                               .cadCons = "TnDuzDMEmpresa"}),
                 d.Campo("CODIGOESCRIT").Rotulo("Empresa"), d.Campo("NOME").Rotulo("Nome"))
KIV_MODULO_IRMAO(TnDuzDMEmpresa,
                 (TnTabelaDecl{.select = "SELECT t_t.CODIGOESCRIT FROM ESCRITORIO t_t",
                               .ordem = "CODIGOESCRIT",
                               .caption = "Empresa",
                               .cadCons = "TnDuzDCEmpresa",
                               .menu = "Empresas",
                               .categoria = "01 Cadastros\\10 Empresas",
                               .index = 1}),
                 d.Campo("CODIGOESCRIT").Obrigatorio().Rotulo("Empresa (código da pessoa)"))

// Company configuration: standard rates and the standard events of the receipts.
KIV_MODULO_IRMAO(TnDuzDMEMPRESACONFIGURACAO,
                 (TnTabelaDecl{.select = "SELECT t_t.* FROM EMPRESACONFIGURACAO t_t",
                               .ordem = "CODIGOESCRIT",
                               .caption = "Configuração da Empresa",
                               .verificaSelecao = "CODIGOESCRIT",
                               .menu = "Configuração da Empresa",
                               .categoria = "01 Cadastros\\10 Empresas",
                               .index = 2}),
                 d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").Obrigatorio(),
                 d.Campo("PORCPADRTXADMIN").Dicionario("DICPERCENTUAL").Rotulo("Taxa de Administração Padrão %"),
                 d.Campo("PORCMINTXADMIN").Dicionario("DICPERCENTUAL").Rotulo("Taxa de Administração Mínima %"),
                 d.Campo("TAXAMULTAPADRAO").Dicionario("DICPERCENTUAL").Rotulo("Multa Padrão %"),
                 d.Campo("TAXAJUROPADRAO").Dicionario("DICPERCENTUAL").Rotulo("Juros Padrão %"),
                 d.Campo("CODIGOEVENTOPROP").Dicionario("CODIGOEVENTO").Rotulo("Evento de Repasse"),
                 d.Campo("CODIGOEVENTOINQUI").Dicionario("CODIGOEVENTO").Rotulo("Evento de Aluguel"),
                 d.Campo("CODIGOEVENTOBONIF").Dicionario("CODIGOEVENTO").Rotulo("Evento de Bonificação"),
                 d.Campo("CODIGOEVENTOADMIN").Dicionario("CODIGOEVENTO").Rotulo("Evento de Taxa de Administração"),
                 d.Campo("CODIGOEVENTORESCCONT").Dicionario("CODIGOEVENTO").Rotulo("Evento de Multa Rescisória"),
                 d.Campo("CODIGOEVENTOMULTALOC").Dicionario("CODIGOEVENTO").Rotulo("Evento de Multa por Atraso"))

// Properties of the selected company, with their owners as a detail.
class TnDuzDMIMOVEL : public TnDMClientDataSet {
    KIV_CLASSE(TnDuzDMIMOVEL)
public:
    static void Declarar(TnDeclaracaoTabela& d) {
        kiv::irmaos::Declarar(d, {.select = "SELECT t_t.* FROM IMOVEL t_t",
                                  .ordem = "CODIGOESCRIT;CODIGOIMOVEL",
                                  .caption = "Imóvel",
                                  .cadCons = "TnDuzDCIMOVEL",
                                  .verificaSelecao = "CODIGOESCRIT",
                                  .menu = "Imóveis",
                                  .categoria = "01 Cadastros\\30 Imóveis",
                                  .index = 1});
        d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").Obrigatorio().Visivel(false);
        d.Campo("CODIGOIMOVEL").AutoIncrementar().Rotulo("Imóvel");
        d.Campo("NEGOCIACAO").Rotulo("Negociação").NomesValores("0=Não Locável;1=Locação;2=Locação e Venda");
        d.Campo("CODIGOTPIMOVEL").Rotulo("Tipo de Imóvel");
        d.Campo("CODIGOEMPREEND").Rotulo("Empreendimento");
        d.Campo("CODIGOENDERECO").Rotulo("Endereço");
        d.Campo("NRENDERECO").Rotulo("Número");
        d.Campo("COMPLEMENTO").Rotulo("Complemento");
        d.Campo("REF").Rotulo("Referência");
    }

protected:
    void DepoisConfigurar(TnFormulario& form) override {
        TnDMClientDataSet::DepoisConfigurar(form);
        if (DetalheCount() == 0) CriarDetalhe(QStringLiteral("TnDuzDMIMOVELPESSOA"), QStringLiteral("CodigoEscrit;CODIGOIMOVEL"));
    }
};
KIV_REGISTRAR_MODULO(TnDuzDMIMOVEL)

KIV_MODULO_IRMAO(TnDuzDCIMOVEL,
                 (TnTabelaDecl{.select = "SELECT t_t.CODIGOESCRIT, t_t.CODIGOIMOVEL, t_t.REF, t_t.NRENDERECO, t_t.COMPLEMENTO "
                                         "FROM IMOVEL t_t",
                               .ordem = "CODIGOESCRIT;CODIGOIMOVEL",
                               .caption = "Imóveis",
                               .tipoForm = ntfConGrid,
                               .cadCons = "TnDuzDMIMOVEL",
                               .verificaSelecao = "CODIGOESCRIT"}),
                 d.Campo("CODIGOESCRIT").Visivel(false), d.Campo("CODIGOIMOVEL").Rotulo("Imóvel"))

// Owners of a property and their shares.
KIV_MODULO_IRMAO(TnDuzDMIMOVELPESSOA,
                 (TnTabelaDecl{.select = "SELECT t_t.* FROM IMOVELPESSOA t_t",
                               .ordem = "CODIGOESCRIT;CODIGOIMOVEL;CODIGOPESSOAFIN",
                               .caption = "Proprietários",
                               .tipoForm = ntfCadGrid,
                               .verificaSelecao = "CODIGOESCRIT"}),
                 d.Campo("CODIGOESCRIT").Visivel(false), d.Campo("CODIGOIMOVEL").Dicionario("CODIGOIMOVEL"),
                 d.Campo("CODIGOPESSOAFIN").Dicionario("CODIGOPROPRIETARIO").Obrigatorio(),
                 d.Campo("TIPOVINCULO").Padrao("1").Rotulo("Vínculo"),
                 d.Campo("RESPONSAVEL").Dicionario("DICSIMNAO").Padrao("'0'").Rotulo("Responsável"),
                 d.Campo("BAIXA").Dicionario("DICSIMNAO").Padrao("'0'").Rotulo("Baixado"),
                 d.Campo("PORCENTAGEM").Dicionario("DICPERCENTUAL").Rotulo("Participação %"),
                 d.Campo("TIPOREPASSE").Dicionario("TIPOREPASSE").Rotulo("Tipo de Repasse"))

// The shared event register.
KIV_MODULO_IRMAO(TnDuzDMEvento,
                 (TnTabelaDecl{.select = "SELECT t_t.* FROM EVENTO t_t",
                               .ordem = "CODIGOEVENTO",
                               .caption = "Evento",
                               .cadCons = "TnDuzDCEvento",
                               .menu = "Eventos",
                               .categoria = "01 Cadastros\\40 Eventos",
                               .index = 1}),
                 d.Campo("CODIGOEVENTO").AutoIncrementar().Rotulo("Evento"), d.Campo("CLASSIFICACAO").Rotulo("Classificação"),
                 d.Campo("DSEVENTO").Obrigatorio().Rotulo("Descrição"),
                 d.Campo("TIPOCLASSIFICACAO").Rotulo("Tipo").NomesValores("0=Analítico;1=Sintético"),
                 d.Campo("INQUILINO").Dicionario("DICACUMULADOR").Rotulo("Incidência Inquilino"),
                 d.Campo("PROPRIETARIO").Dicionario("DICACUMULADOR").Rotulo("Incidência Proprietário"))
KIV_MODULO_IRMAO(TnDuzDCEvento,
                 (TnTabelaDecl{.select = "SELECT t_t.CODIGOEVENTO, t_t.CLASSIFICACAO, t_t.DSEVENTO FROM EVENTO t_t",
                               .ordem = "CODIGOEVENTO",
                               .caption = "Eventos",
                               .tipoForm = ntfConGrid,
                               .cadCons = "TnDuzDMEvento"}),
                 d.Campo("CODIGOEVENTO").Rotulo("Evento"), d.Campo("DSEVENTO").Rotulo("Descrição"))

// Readjustment indexes and their monthly values.
KIV_MODULO_IRMAO(TnDuzDMINDICEREAJUST,
                 (TnTabelaDecl{.select = "SELECT t_t.* FROM INDICEREAJUST t_t",
                               .ordem = "CODIGOINDICEREAJUST",
                               .caption = "Índice de Reajuste",
                               .cadCons = "TnDuzDCINDICEREAJUST",
                               .menu = "Índices de Reajuste",
                               .categoria = "01 Cadastros\\50 Índices",
                               .index = 1}),
                 d.Campo("CODIGOINDICEREAJUST").AutoIncrementar().Rotulo("Índice"),
                 d.Campo("DSINDICEREAJUST").Obrigatorio().Rotulo("Descrição"))
KIV_MODULO_IRMAO(TnDuzDCINDICEREAJUST, (TnTabelaDecl{.select = "SELECT t_t.* FROM INDICEREAJUST t_t",
                                                     .ordem = "CODIGOINDICEREAJUST",
                                                     .caption = "Índices de Reajuste",
                                                     .tipoForm = ntfConGrid,
                                                     .cadCons = "TnDuzDMINDICEREAJUST"}))
KIV_MODULO_IRMAO(TnDuzDMINDICEVALOR,
                 (TnTabelaDecl{.select = "SELECT t_t.* FROM INDICEVALOR t_t",
                               .ordem = "CODIGOINDICEREAJUST;MES",
                               .caption = "Valores do Índice",
                               .tipoForm = ntfCadGrid,
                               .menu = "Valores dos Índices",
                               .categoria = "01 Cadastros\\50 Índices",
                               .index = 2}),
                 d.Campo("CODIGOINDICEREAJUST").Dicionario("CODIGOINDICEREAJUST").Obrigatorio(),
                 d.Campo("MES").Dicionario("DICDATAMESANO").Obrigatorio().Rotulo("Mês"),
                 d.Campo("MENSAL").Dicionario("DICPERCENTUAL").Rotulo("Mensal %"),
                 d.Campo("BIMESTRAL").Dicionario("DICPERCENTUAL").Rotulo("Bimestral %"),
                 d.Campo("TRIMESTRAL").Dicionario("DICPERCENTUAL").Rotulo("Trimestral %"),
                 d.Campo("QUADRIMESTRAL").Dicionario("DICPERCENTUAL").Rotulo("Quadrimestral %"),
                 d.Campo("SEMESTRAL").Dicionario("DICPERCENTUAL").Rotulo("Semestral %"),
                 d.Campo("ANUAL").Dicionario("DICPERCENTUAL").Rotulo("Anual %"))
