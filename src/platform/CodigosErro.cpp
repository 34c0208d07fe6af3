#include "platform/CodigosErro.h"

#include <algorithm>
#include <array>
#include <utility>

namespace plataforma {

namespace {

struct Entrada {
    uint32_t codigo;
    const char* texto;
};

// Ordenada por código (busca binária).
constexpr Entrada kTabela[] = {
    {0, "A operação foi concluída com êxito."},
    {1, "Função incorreta."},
    {2, "O sistema não pode encontrar o arquivo especificado."},
    {3, "O sistema não pode encontrar o caminho especificado."},
    {4, "O sistema não pode abrir o arquivo."},
    {5, "Acesso negado."},
    {6, "O identificador é inválido."},
    {8, "Memória insuficiente para processar este comando."},
    {13, "Os dados são inválidos."},
    {15, "O sistema não pode encontrar a unidade especificada."},
    {18, "Não há mais arquivos."},
    {19, "A mídia está protegida contra gravação."},
    {21, "O dispositivo não está pronto."},
    {23, "Erro nos dados (verificação cíclica de redundância)."},
    {29, "O sistema não pode gravar no dispositivo especificado."},
    {30, "O sistema não pode ler do dispositivo especificado."},
    {31, "Um dispositivo conectado ao sistema não está funcionando."},
    {32, "O arquivo já está sendo usado por outro processo."},
    {33, "Outro processo bloqueou uma parte do arquivo."},
    {38, "Fim do arquivo atingido."},
    {39, "O disco está cheio."},
    {50, "A solicitação não é suportada."},
    {53, "O caminho de rede não foi encontrado."},
    {80, "O arquivo existe."},
    {87, "O parâmetro está incorreto."},
    {88, "Erro de gravação na rede."},
    {110, "O sistema não pode abrir o dispositivo ou arquivo especificado."},
    {112, "Não há espaço suficiente no disco."},
    {122, "A área de dados passada para uma chamada do sistema é muito pequena."},
    {123, "A sintaxe do nome do arquivo, do nome da pasta ou do rótulo do volume está incorreta."},
    {145, "A pasta não está vazia."},
    {183, "Não é possível criar um arquivo já existente."},
    {206, "O nome do arquivo ou a extensão é muito grande."},
    {234, "Há mais dados disponíveis."},
    {267, "O nome da pasta é inválido."},
    {665, "O sistema de arquivos não guarda arquivos esparsos."},
    {681, "A operação parou ao encontrar um link simbólico."},
    {1100, "O fim físico da fita foi atingido."},
    {1101, "Uma operação de fita atingiu uma marca de arquivo."},
    {1102, "O início da fita ou de uma partição foi encontrado."},
    {1103, "Uma operação de fita atingiu o fim de um conjunto de arquivos (setmark)."},
    {1104, "Não há mais dados na fita."},
    {1105, "Não foi possível particionar a fita."},
    {1106, "Tamanho de bloco incorreto ao acessar uma nova fita de uma partição multivolume."},
    {1107, "Informações de partição da fita não encontradas ao carregar a fita."},
    {1108, "Não foi possível travar o mecanismo de ejeção da mídia."},
    {1109, "Não foi possível descarregar a mídia."},
    {1110, "A mídia da unidade pode ter sido trocada."},
    {1111, "O barramento de E/S foi reiniciado."},
    {1112, "Não há mídia na unidade."},
    {1117, "A solicitação não pôde ser executada devido a um erro de E/S do dispositivo."},
    {1165, "O dispositivo indicou que precisa de limpeza."},
    {1166, "O dispositivo indicou que a porta está aberta."},
    {1167, "O dispositivo não está conectado."},
    {1235, "A solicitação foi anulada."},
    {1300, "Nem todos os privilégios referidos foram atribuídos ao chamador."},
    {1313, "Um privilégio especificado não existe."},
    {6009, "O arquivo especificado não pode ser aberto como arquivo criptografado."},
};

}  // namespace

WideString TextoDoSistema(uint32_t codigo) {
    auto it = std::lower_bound(std::begin(kTabela), std::end(kTabela), codigo,
                               [](const Entrada& e, uint32_t c) { return e.codigo < c; });
    if (it != std::end(kTabela) && it->codigo == codigo) {
        return texto::DeUtf8(it->texto);
    }
    return u"Erro desconhecido do sistema (código " + texto::Decimal(codigo) + u").";
}

}  // namespace plataforma
