#include "deskhost/app.hpp"

#include "app/app_core.hpp"

#include <set>

namespace deskhost {
namespace {

std::expected<void, std::string> check_context(const Context &context) {
    if (context.config.identifier.empty()) {
        return std::unexpected(std::string{"the configuration has no identifier"});
    }
    std::set<std::string_view> labels;
    for (const auto &window : context.config.windows) {
        if (window.label.empty()) {
            return std::unexpected(std::string{"a configured window has an empty label"});
        }
        if (!labels.insert(window.label).second) {
            return std::unexpected("the window label `" + window.label + "` is configured twice");
        }
    }
    if (context.assets == nullptr) {
        return std::unexpected(std::string{"the context has no asset provider"});
    }
    return {};
}

} // namespace

App::App(std::shared_ptr<detail::AppCore> core) : m_core(std::move(core)) {}

void *App::state_of(std::type_index type, const char *name) const {
    void *record = m_core->state(type);
    if (record == nullptr) {
        throw std::out_of_range(std::string{"no shared state of type "} + name);
    }
    return record;
}

std::optional<Window> App::get_window(std::string_view label) const {
    return m_core->find_window(label);
}

std::expected<Window, std::string> App::create_window(WindowConfig config) const {
    return m_core->create_window(std::move(config));
}

std::expected<void, std::string> App::emit_to(std::string_view label, std::string_view event,
                                              const nlohmann::json &payload) const {
    return emit_to(label, event, JsonText::of(payload));
}

std::expected<void, std::string> App::emit_to(std::string_view label, std::string_view event,
                                              const JsonText &payload) const {
    const auto window = m_core->find_window(label);
    if (!window) {
        return std::unexpected("no window with the label `" + std::string{label} + "`");
    }
    return window->emit(event, payload);
}

std::expected<std::vector<Monitor>, std::string> App::monitors() const {
    return m_core->backend().monitors();
}

std::expected<PhysicalPoint, std::string> App::cursor_position() const {
    return m_core->backend().cursor_position();
}

std::expected<std::filesystem::path, std::string> App::app_local_data_dir() const {
    return m_core->backend().app_local_data_dir(m_core->context().config.identifier);
}

void App::spawn(std::function<void()> task) const { m_core->backend().spawn(std::move(task)); }

void App::post(std::function<void()> work) const { m_core->backend().post(std::move(work)); }

bool App::post_and_wait(std::function<void()> work) const {
    return m_core->backend().post_and_wait(std::move(work));
}

Menus &App::menus() const { return m_core->menus(); }

Tray &App::tray() const { return m_core->tray(); }

std::expected<void, std::string>
App::install_shortcuts(std::function<void(const App &, const ShortcutEvent &)> handler) const {
    return m_core->install_shortcuts(std::move(handler));
}

std::shared_ptr<GlobalShortcuts> App::shortcuts() const { return m_core->shortcuts(); }

void App::exit(int status) const { m_core->backend().exit(status); }

const Context &App::context() const { return m_core->context(); }

Application::Application(std::shared_ptr<detail::AppCore> core) : m_core(std::move(core)) {}

App Application::handle() const { return App{m_core}; }

int Application::run() { return m_core->run(); }

Builder::Builder() = default;

void Builder::add_state(std::type_index type, std::shared_ptr<void> record) {
    m_states.emplace(type, std::move(record));
}

Builder &Builder::invoke_handler(CommandHandler handler) {
    m_handler = std::move(handler);
    return *this;
}

Builder &Builder::setup(SetupHook hook) {
    m_setup = std::move(hook);
    return *this;
}

Builder &Builder::on_menu_event(MenuHandler handler) {
    m_menu_handler = std::move(handler);
    return *this;
}

std::expected<Application, std::string> Builder::build(Context context,
                                                       std::shared_ptr<Backend> backend) {
    if (backend == nullptr) {
        return std::unexpected(std::string{"no platform to run on"});
    }
    if (auto checked = check_context(context); !checked) {
        return std::unexpected(checked.error());
    }
    auto core = std::make_shared<detail::AppCore>(std::move(context), std::move(backend),
                                                  std::move(m_states), std::move(m_handler),
                                                  std::move(m_setup));
    core->attach_desktop(std::move(m_menu_handler));
    return Application{std::move(core)};
}

} // namespace deskhost
