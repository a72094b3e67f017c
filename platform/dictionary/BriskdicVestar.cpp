#include "BriskdicVestar.h"

#include <memory>

namespace BriskdicVestar {

namespace {
using T = TnTipoCampo;

TnEntradaDicionario texto(const char* nome, int tamanho, const char* rotulo = "") {
    return {.nome = nome, .tipo = T::Texto, .tamanho = tamanho, .rotulo = rotulo};
}
TnEntradaDicionario lista(const char* nome, T tipo, const char* rotulo, const char* valores) {
    return {.nome = nome, .tipo = tipo, .rotulo = rotulo, .nomesValores = valores};
}
TnEntradaDicionario consulta(const char* nome, const char* rotulo, const char* modulo, const char* chaves) {
    return {.nome = nome, .tipo = T::Inteiro, .rotulo = rotulo, .consulta = modulo, .linkKeyFields = chaves};
}
}  // namespace

TnDicionarioVestar::TnDicionarioVestar() {
    entradas_ = {
        // Generic entries.
        lista("DICSIMNAO", T::Texto, "", "0=Não;1=Sim"),
        {.nome = "DICDATA", .tipo = T::Data, .formato = "dd/mm/yyyy"},
        {.nome = "DICDATACAD", .tipo = T::Data, .rotulo = "Data de Cadastro", .formato = "dd/mm/yyyy"},
        // Month and year: the value is the first day of the month.
        {.nome = "DICDATAMESANO", .tipo = T::Data, .rotulo = "Competência", .formato = "mm/yyyy", .hint = "Informe mês/ano"},
        {.nome = "DICVALOR", .tipo = T::Decimal, .precisao = 18, .escala = 2, .formato = "#,##0.00"},
        {.nome = "DICPERCENTUAL", .tipo = T::Decimal, .precisao = 18, .escala = 6, .formato = "#,##0.00####"},
        // Decimal numbers are exact: six places.
        {.nome = "DICDOUBLE", .tipo = T::Decimal, .precisao = 18, .escala = 6},
        {.nome = "DICINTERGER", .tipo = T::Inteiro},
        {.nome = "DICSMALLINT", .tipo = T::SmallInt},
        {.nome = "DICDIA", .tipo = T::SmallInt, .tamanho = 2, .rotulo = "Dia", .hint = "Informe um dia de 1 a 31"},
        {.nome = "DICANO", .tipo = T::SmallInt, .tamanho = 4, .rotulo = "Ano"},
        texto("DICSTR10", 10),
        texto("DICSTR15", 15),
        texto("DICSTR30", 30),
        texto("DICSTR60", 60),
        texto("DICSTR100", 100),
        texto("DICSTR250", 250),
        {.nome = "DICMEMO", .tipo = T::Blob},
        texto("DICMEMO500", 500),
        // A calculation rule (formula text).
        texto("REGRAVALOR", 100, "Regra Cálculo"),
        // A small sequence number within its owner (documents of a contract).
        {.nome = "SEQSMALL", .tipo = T::SmallInt, .tamanho = 4, .rotulo = "Seq"},
        {.nome = "DICPASTA", .tipo = T::Texto, .tamanho = 250, .rotulo = "Pasta", .hint = "Escolha a pasta"},
        {.nome = "DICARQUIVOABRIR", .tipo = T::Texto, .tamanho = 250, .rotulo = "Arquivo", .hint = "Escolha o arquivo"},
        {.nome = "NOMEARQUIVOBLOB", .tipo = T::Texto, .tamanho = 250, .rotulo = "Arquivo", .hint = "Escolha o arquivo"},
        // Signs and incidences.
        lista("DICOPERACAO", T::SmallInt, "Operação", "1=Crédito;-1=Débito"),
        lista("DICACUMULADOR", T::SmallInt, "Operação", "0=Nenhum;1=Soma;-1=Subtrai"),
        lista("OPERACAO", T::SmallInt, "Operação", "1=Crédito;-1=Débito"),
        // Enumerations.
        lista("TIPOPERIODICIDADE", T::SmallInt, "Periodicidade", "0=Mensal;1=Bimestral;2=Trimestral;3=Quadrimestral;4=Semestral;5=Anual"),
        lista("TIPOGARANTIA", T::SmallInt, "Garantia", "0=Seguro Fiança;1=Fiador;2=Caução;3=Sem Garantia"),
        lista("TIPOLOCACAO", T::SmallInt, "Tipo de Locação", "1=Residencial;2=Comercial;3=Temporada"),
        lista("TIPOCOBRANCA", T::SmallInt, "Tipo de Cobrança", "1=Carteira;2=Boleto Bancário"),
        // A slip wallet: the list comes from the bank of the slip configuration's account.
        lista("TIPOCARTEIRA", T::SmallInt, "Carteira", ""),
        lista("TIPOREPASSE", T::SmallInt, "Tipo de Repasse", "0=Carteira;1=Cheque;2=Depósito;3=Rateio Depósito;4=Rateio Cheque"),
        lista("TIPOTRANSFERENCIA", T::Inteiro, "Tipo de Transferência", "1=DOC e TED;2=Somente TED"),
        lista("SITUACAO", T::Inteiro, "Situação", "0=Aberta;1=Quitada"),
        lista("SITUACAOCHEQUE", T::Inteiro, "Situação", "0=Emitido;1=Compensado;2=Cancelado;5=Em Renumeração"),
        lista("TIPOCHEQUE", T::SmallInt, "Tipo de Cheque", "0=Repasse;1=Avulso"),
        lista("STATUSCHEQUE", T::SmallInt, "Status", "0=Pendente;1=Impresso"),
        lista("MESCOMPETENCIA", T::SmallInt, "Mês", "0=Mês Anterior;1=Mês da Competência;2=Mês Seguinte"),
        lista("TIPODIA", T::SmallInt, "Dia Considerado", "0=Dia Útil;1=Dia Corrido"),
        // Dates with their own captions.
        {.nome = "DTREFERENCIA", .tipo = T::Data, .rotulo = "Competência", .formato = "mm/yyyy"},
        {.nome = "DTINICIO", .tipo = T::Data, .rotulo = "Data Inicial", .formato = "dd/mm/yyyy"},
        {.nome = "DTFIM", .tipo = T::Data, .rotulo = "Data Final", .formato = "dd/mm/yyyy"},
        {.nome = "DTVENCIMENTO", .tipo = T::Data, .rotulo = "Vencimento", .formato = "dd/mm/yyyy"},
        // Lookups: the code and the list module that finds it.
        consulta("CODIGOESCRIT", "Empresa", "TnDuzDCEmpresa", "CODIGOESCRIT"),
        consulta("CODIGOIMOVEL", "Imóvel", "TnDuzDCIMOVEL", "CODIGOESCRIT;CODIGOIMOVEL"),
        consulta("CODIGOPESSOAFIN", "Pessoa", "TnDuzDCPESSOAFINANCEIRO", "CODIGOPESSOAFIN"),
        consulta("CODIGOINQUILINO", "Inquilino", "TnDuzDCPESSOAINQUILINO", "CODIGOPESSOAFIN"),
        consulta("CODIGOPROPRIETARIO", "Proprietário", "TnDuzDCPESSOAPROPRIETARIO", "CODIGOPESSOAFIN"),
        consulta("CODIGOEVENTO", "Evento", "TnDuzDCEvento", "CODIGOEVENTO"),
        consulta("CODIGOCONTABANC", "Conta Bancária", "TnDuzDCPESSOACONTABANC", "CODIGOPESSOAFIN;CODIGOCONTABANC"),
        consulta("CODIGOBANCO", "Banco", "TnDuzDCBANCO", "CODIGOBANCO"),
        consulta("CODIGOAGENCIABANC", "Agência", "TnDuzDCAGENCIABANC", "CODIGOAGENCIABANC"),
        consulta("CODIGOINDICEREAJUST", "Índice de Reajuste", "TnDuzDCINDICEREAJUST", "CODIGOINDICEREAJUST"),
        consulta("CODIGOCONTA", "Conta", "TnYstDCYSTCONTA", "CODIGOCONTA"),
        consulta("CODIGOHISTHULYST", "Histórico", "TnYstDCYSTHISTORICO", "CODIGOHISTHUL"),
        consulta("CODIGOEMPRESACFGBOLETO", "Configuração de Boleto", "TnKivDCEMPRESACFGBOLETO", "CODIGOESCRIT;CODIGOEMPRESACFGBOLETO"),
        consulta("CODIGOCONTRATO", "Contrato", "TnKivDCCONTRATO", "CODIGOESCRIT;CODIGOCONTRATO"),
        // The amendment of a contract's lease terms (1 is the initial terms).
        {.nome = "CODIGOCONTRATOLOCACAO", .tipo = T::Inteiro, .rotulo = "Aditivo"},
        consulta("CODIGORECIBO", "Recibo", "TnKivDCRECIBO", "CODIGOESCRIT;CODIGORECIBO"),
        // Titles have no list module of their own: the lookup searches the title table's module.
        consulta("CODIGOTITULO", "Título", "TnKivDMTITULOS", "CODIGOESCRIT;CODIGOTITULO"),
        {.nome = "CODIGOTITULOBAIXA", .tipo = T::Inteiro, .rotulo = "Baixa"},
        {.nome = "CODIGOTITULOBAIXAEVENTO", .tipo = T::Inteiro, .rotulo = "Evento da Baixa"},
        // The invoice issued for a receipt: series and number.
        texto("SERIENOTASERV", 4, "Série"),
        {.nome = "NUMERONOTASERV", .tipo = T::Inteiro, .rotulo = "Número Nota"},
        // The side of a person on a receipt or title (the person groups 1 and 2).
        lista("TIPOGRUPOPESSOA", T::SmallInt, "Tipo Pessoa", "1=Proprietário;2=Inquilino"),
        // A line number within its owner (events of a receipt and person, entries of a property).
        {.nome = "SEQ", .tipo = T::Inteiro, .rotulo = "Seq"},
        consulta("CODIGOCHEQUE", "Cheque", "TnKivDCCHEQUE", "CODIGOESCRIT;CODIGOCHEQUE"),
        consulta("CODIGOBOLETO", "Boleto", "TnKivDCBOLETO", "CODIGOESCRIT;CODIGOBOLETO"),
        consulta("CODIGOREMESSA", "Remessa", "TnKivDCREMESSA", "CODIGOESCRIT;CODIGOREMESSA"),
        // The service of an invoice line is the fee event it invoices.
        consulta("CODIGOSERVICONOTA", "Serviço", "TnDuzDCEvento", "CODIGOEVENTO"),
        {.nome = "CODIGOUSUARIO", .tipo = T::SmallInt, .rotulo = "Usuário"},
        // IRRF tables and their brackets.
        consulta("CODIGOIRRF", "IRRF", "TnKivDCIRRF", "CODIGOIRRF"),
        {.nome = "CODIGOIRRFFAIXA", .tipo = T::Inteiro, .rotulo = "Faixa"},
        // Property search: development, street and neighbourhood codes, the property's reference.
        {.nome = "CODIGOEMPREEND", .tipo = T::Inteiro, .rotulo = "Empreendimento"},
        {.nome = "CODIGOLOGRADORO", .tipo = T::Inteiro, .rotulo = "Logradouro"},
        {.nome = "CODIGOBAIRRO", .tipo = T::Inteiro, .rotulo = "Bairro"},
        texto("REF", 20, "Referência"),
        {.nome = "NUMEROCHEQUEYST", .tipo = T::Inteiro, .rotulo = "Número Cheque"},
        // Service invoices and payment remittances.
        texto("SERIENOTASERV", 4, "Série"),
        {.nome = "NUMERONOTASERV", .tipo = T::Inteiro, .tamanho = 9, .rotulo = "Nº Nota"},
        {.nome = "SEQREMESSADETALHE", .tipo = T::Inteiro, .rotulo = "Sequência"},
        {.nome = "CODIGOCFGEMPRESAREM", .tipo = T::Inteiro, .rotulo = "Configuração Remessa"},
        lista("TIPOIMPOSTO", T::SmallInt, "Imposto", "1=IRRF;2=PIS;3=COFINS;4=ISS;5=CSLL;6=INSS"),
    };
}

const TnEntradaDicionario* TnDicionarioVestar::Entrada(const QString& nome) const {
    for (const auto& e : entradas_)
        if (e.nome.compare(nome, Qt::CaseInsensitive) == 0) return &e;
    return nullptr;
}

namespace {
// Installed while the library is loaded. The entry objects live in this library, so
// the dictionary is taken out again before the library goes.
struct Instalacao {
    std::shared_ptr<TnDicionarioVestar> dic = std::make_shared<TnDicionarioVestar>();
    Instalacao() { DefinirDicionario(dic); }
    ~Instalacao() {
        if (Dicionario() == dic.get()) DefinirDicionario(nullptr);
    }
} instalacao;
}  // namespace

}  // namespace BriskdicVestar
