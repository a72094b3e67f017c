#pragma once
// The problems the financial posting reports (TnIntegracaoKivYst::ListaMensagens) as
// messages of a process module's list. The two enumerations number their kinds
// differently, so each kind is mapped by name: Erro -> ntMsgErro, Aviso -> ntMsgAviso,
// Informacao -> ntMsgInformacao.
#include "IntegracaoKivYst.h"
#include "Mensagens.h"

#include <vector>

TnTipoMensagem TipoMensagemModulo(TTipoMensagem tipo);

// Empties `lista` and adds every message with its kind and text, in order. Answers whether
// there was any.
bool CopiarMensagens(const std::vector<TMensagem>& mensagens, TnListaMensagens& lista);
