#include "interacao/ConfirmaSobrescrita.h"

#include <cstdio>
#include <ctime>

#include "foundation/ArquivosUtil.h"
#include "foundation/Erros.h"
#include "foundation/RegrasDeCaminho.h"
#include "foundation/Utilitarios.h"
#include "platform/CodigosErro.h"

namespace {
constexpr int64_t kSegundos1601a1970 = 11644473600LL;
}

WideString TextoDataHoraDoFileTime(plataforma::FileTime ft) {
    const std::time_t t =
        static_cast<std::time_t>(static_cast<int64_t>(ft / 10000000) - kSegundos1601a1970);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) {
        return W("<inválida>");
    }
    char texto[64];
    std::snprintf(texto, sizeof texto, "%02d/%02d/%04d %02d:%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, local.tm_min);
    return texto::DeUtf8(texto);
}

bool ConfirmaSobrescrita(TInteracao& porta, const WideString& destino, const WideString& nomeNovo,
                         const std::function<WideString()>& descricaoNovo,
                         bool& sobrescreverTodos) {
    plataforma::Busca busca;
    plataforma::DadosDeBusca dados;
    const uint32_t erro = busca.Inicia(CaminhoLongo(destino), dados);
    if (erro == plataforma::erro::kArquivoNaoEncontrado ||
        erro == plataforma::erro::kCaminhoNaoEncontrado ||
        erro == plataforma::erro::kSemMaisArquivos) {
        return true;  // não existe
    }
    if (erro != 0) {
        GeraExcecaoArquivo(erro, destino);
    }
    if (!sobrescreverTodos) {
        const WideString existente =
            TextoDataHoraDoFileTime(dados.gravacao) + u" - " + FormataTamanho(dados.tamanho, false);
        const TRespostaSobrescrita r =
            porta.PerguntaSobrescrita({destino, existente, nomeNovo, descricaoNovo()});
        if (r == TRespostaSobrescrita::Cancelar) {
            throw EUserCancelSobrescricaoDeArquivo();
        }
        if (r == TRespostaSobrescrita::Nao) {
            return false;
        }
        if (r == TRespostaSobrescrita::SimParaTodos) {
            sobrescreverTodos = true;
        }
    }
    return true;
}
