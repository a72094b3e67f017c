/*
 * Declares the parameters of a receipt settlement, with their order, type and dictionary entry,
 * and does no settlement itself. Callers can fill and read the parameters once DataModuleCreate
 * has run. Executing the module ends in an error that names the service to use instead.
 */
#include "nKivDPProcessoBaixaRecibo_U.h"

#include "Erro.h"

void TnKivDPProcessoBaixaRecibo::DataModuleCreate() {
    TnDMPowerParam::DataModuleCreate();
    // Shared shape of the decimal amounts, which differ only in alias and position; they carry no
    // caption of their own.
    auto valor = [](const char* alias, int pos) {
        return TnItemDecl{.alias = alias, .posicao = pos, .dicionario = "DICVALOR", .tipo = TnTipoCampo::Decimal};
    };
    npqPowerParam.Adicionar({.alias = "pNumeroCheque",
                             .caption = "Numero Cheque",
                             .posicao = 0,
                             .dicionario = "DICINTERGER",
                             .tipo = TnTipoCampo::Inteiro,
                             .visivel = false});
    npqPowerParam.Adicionar({.alias = "pDataReferencia", .posicao = 0, .dicionario = "DICDATAMESANO", .tipo = TnTipoCampo::Data});
    // This declaration must stay ahead of the second one with the same alias, because a read by
    // alias gets the first. Swapping them would change which of the two a caller reads.
    npqPowerParam.Adicionar({.alias = "pCODIGOPESSOAFIN",
                             .caption = "Codigo Pessoa",
                             .posicao = 0,
                             .dicionario = "CODIGOPESSOAFIN",
                             .tipo = TnTipoCampo::Inteiro});
    npqPowerParam.Adicionar(
        {.alias = "pCodigoImovel", .caption = "Codigo Imovel", .posicao = 0, .dicionario = "CODIGOIMOVEL", .tipo = TnTipoCampo::Inteiro});
    npqPowerParam.Adicionar({.alias = "pEventoRateio", .posicao = 0});
    npqPowerParam.Adicionar({.alias = "pCodigoEscrit", .posicao = 0, .dicionario = "CodigoEscrit", .tipo = TnTipoCampo::Inteiro});
    // Aliases are what callers depend on; several entries share position 0, so a position does not
    // identify a parameter.
    npqPowerParam.Adicionar({.alias = "pCodigoRecibo", .posicao = 1, .dicionario = "CODIGORECIBO", .tipo = TnTipoCampo::Inteiro});
    // The alias stands twice in the declaration; reads answer the first.
    npqPowerParam.Adicionar({.alias = "pCODIGOPESSOAFIN", .posicao = 3, .dicionario = "CODIGOPESSOAFIN", .tipo = TnTipoCampo::Inteiro});
    npqPowerParam.Adicionar(
        {.alias = "pDataVencimento", .caption = "Data Vencimento", .posicao = 4, .dicionario = "DICDATA", .tipo = TnTipoCampo::Data});
    npqPowerParam.Adicionar(valor("pValorTitulo", 5));
    npqPowerParam.Adicionar({.alias = "pOperacao", .posicao = 6, .dicionario = "OPERACAO", .tipo = TnTipoCampo::Inteiro});
    npqPowerParam.Adicionar({.alias = "pSituacao", .posicao = 7, .dicionario = "SITUACAO"});
    npqPowerParam.Adicionar(valor("pValorPago", 11));
    npqPowerParam.Adicionar(valor("pValorTotal", 12));
    npqPowerParam.Adicionar(valor("pValorDesconto", 13));
    npqPowerParam.Adicionar(valor("pValorMulta", 14));
    npqPowerParam.Adicionar(valor("pValorJuros", 15));
    npqPowerParam.Adicionar(valor("pValorTarifa", 16));
    npqPowerParam.Adicionar({.alias = "pDataPagamento", .posicao = 17, .dicionario = "DICDATA", .tipo = TnTipoCampo::Data});
}

// Ends in an exception even when the parameters are complete. The base step runs first, so an
// error raised there is the one the caller sees.
void TnKivDPProcessoBaixaRecibo::Executar() {
    TnDMPowerParam::Executar();
    throw kiv::Erro(QStringLiteral("Usar TServicoBaixaRecibo"));
}

KIV_REGISTRAR_MODULO(TnKivDPProcessoBaixaRecibo)
