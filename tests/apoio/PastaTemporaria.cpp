#include "PastaTemporaria.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/Caminhos.h"

PastaDeTeste::PastaDeTeste() {
    // Na pasta temporária do sistema (TMPDIR no POSIX; TMP e TEMP no Windows).
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device aleatorio;
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        const std::string nome = "kap-teste-" + std::to_string(aleatorio() % 100000000u);
        std::error_code ec;
        if (std::filesystem::create_directory(base / nome, ec)) {
            pNativa = base / nome;
            return;
        }
    }
    throw std::runtime_error("não foi possível criar a pasta do teste");
}

PastaDeTeste::~PastaDeTeste() {
    try {
        ApagaArvore(pNativa);
    } catch (const std::filesystem::filesystem_error&) {
        // o que não der para apagar fica na pasta temporária
    }
}

void ApagaArvore(const std::filesystem::path& raiz) {
    std::error_code ec;
    // Devolve a permissão de escrita a tudo antes de apagar (testes de somente leitura).
    for (auto it = std::filesystem::recursive_directory_iterator(raiz, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(raiz);
}

WideString PastaDeTeste::Programa() const {
    return plataforma::CaminhoDoPrograma(TextoUtf8(pNativa));
}

std::filesystem::path PastaDeTeste::operator/(const std::string& nome) const {
    // "a/b" com o separador do sistema (no Windows, "a\\b", como os programas mostram).
    return (pNativa / CaminhoUtf8(nome)).make_preferred();
}

std::filesystem::path CaminhoUtf8(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string TextoUtf8(const std::filesystem::path& p) {
    const std::u8string u = p.u8string();
    return std::string(u.begin(), u.end());
}

namespace {

// No Windows as duas cópias do ambiente: a do C (getenv) e a do sistema
// (GetEnvironmentVariableW, que a camada do sistema lê).
void DefineAmbiente(const std::string& nome, const std::string& valor) {
#ifdef _WIN32
    _putenv_s(nome.c_str(), valor.c_str());
    SetEnvironmentVariableW(CaminhoUtf8(nome).c_str(), CaminhoUtf8(valor).c_str());
#else
    setenv(nome.c_str(), valor.c_str(), 1);
#endif
}

void RetiraAmbiente(const std::string& nome) {
#ifdef _WIN32
    _putenv_s(nome.c_str(), "");  // valor vazio retira a variável
    SetEnvironmentVariableW(CaminhoUtf8(nome).c_str(), nullptr);
#else
    unsetenv(nome.c_str());
#endif
}

}  // namespace

#ifdef _WIN32
const char* const kVariavelDaPastaTemporaria = "TMP";
const char* const kVariavelDaPastaDeEstado = "LOCALAPPDATA";
#else
const char* const kVariavelDaPastaTemporaria = "TMPDIR";
const char* const kVariavelDaPastaDeEstado = "XDG_STATE_HOME";
#endif

AmbienteTrocado::AmbienteTrocado(std::string nome, const std::string& valor)
    : pNome(std::move(nome)) {
    const char* antes = std::getenv(pNome.c_str());
    pExistia = antes != nullptr;
    pAntes = antes ? antes : "";
    DefineAmbiente(pNome, valor);
}

AmbienteTrocado::~AmbienteTrocado() {
    if (pExistia) {
        DefineAmbiente(pNome, pAntes);
    } else {
        RetiraAmbiente(pNome);
    }
}

std::filesystem::path ExecutavelDoTeste() {
#ifdef _WIN32
    wchar_t nome[32768];
    const DWORD n = GetModuleFileNameW(nullptr, nome, 32768);
    return std::filesystem::path(std::wstring(nome, n));
#else
    return std::filesystem::read_symlink("/proc/self/exe");
#endif
}

void CopiaPorCima(const std::filesystem::path& de, const std::filesystem::path& para) {
    std::filesystem::remove(para);
    std::filesystem::copy_file(de, para);
}

std::string LeArquivoInteiro(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void GravaArquivoInteiro(const std::filesystem::path& p, const std::string& conteudo) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << conteudo;
}

std::vector<std::string> ItensDaPasta(const std::filesystem::path& pasta) {
    std::vector<std::string> r;
    for (const auto& e : std::filesystem::directory_iterator(pasta)) {
        r.push_back(TextoUtf8(e.path().filename()));
    }
    std::sort(r.begin(), r.end());
    return r;
}
