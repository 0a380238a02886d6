#include "gui/preview/inspectscript.h"

#include <QFile>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include "core/preview/previewscope.h"

namespace vemora {

namespace {

// Qt's client of the web channel, defined once per page in the world of our scripts.
QString ChannelScript()
{
    static const QString script = [] {
        QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QStringLiteral("if (typeof QWebChannel !== 'function') {\n") + QString::fromUtf8(file.readAll())
            + QStringLiteral("\n}\n");
    }();
    return script;
}

} // namespace

void TInspectBridge::Attach(QWebEnginePage *page)
{
    if (!page)
        return;
    QWebChannel *channel = page->webChannel();
    const QString name = QStringLiteral("vemoraInspect");
    if (channel && channel->registeredObjects().value(name) == this)
        return;
    if (!channel)
        channel = new QWebChannel(page);
    channel->registerObject(name, this);
    page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
}

QString InspectInstallScript()
{
    static const QString script = ChannelScript() + QStringLiteral(R"JS((function () {
  if (window.__vemoraInspect) { window.__vemoraInspect.connect(); return true; }
  const mark = 'data-vemora-inspect';
  const own = el => el && el.nodeType === 1 && el.hasAttribute(mark);
  const layer = () => {
    const host = document.createElement('div');
    host.setAttribute(mark, '');
    host.style.cssText = 'all:initial;position:fixed;left:0;top:0;width:0;height:0;pointer-events:none;z-index:2147483647';
    document.documentElement.appendChild(host);
    return host;
  };
  let hover = null, outlines = null;
  const box = (host, r, label) => {
    const b = document.createElement('div');
    b.setAttribute(mark, '');
    b.style.cssText = 'position:fixed;pointer-events:none;box-sizing:border-box;outline:2px solid #1a73e8;background:rgba(26,115,232,.15)';
    Object.assign(b.style, { left: r.left + 'px', top: r.top + 'px', width: r.width + 'px', height: r.height + 'px' });
    host.appendChild(b);
    if (label) {
      const t = document.createElement('div');
      t.setAttribute(mark, '');
      t.textContent = label;
      t.style.cssText = 'position:fixed;pointer-events:none;background:#1a73e8;color:#fff;font:11px/14px monospace;padding:1px 4px;white-space:pre';
      Object.assign(t.style, { left: r.left + 'px', top: Math.max(0, r.top - 16) + 'px' });
      host.appendChild(t);
    }
  };
  const describe = el => {
    let s = el.localName;
    if (el.id) s += '#' + el.id;
    for (const c of el.classList) s += '.' + c;
    return s;
  };
  const splitList = t => {
    if (!/[(\[\\"']/.test(t)) return t.split(',').map(p => p.trim());
    const out = []; let depth = 0, quote = null, start = 0;
    for (let i = 0; i < t.length; i++) {
      const c = t[i];
      if (quote) { if (c === '\\') i++; else if (c === quote) quote = null; continue; }
      if (c === '"' || c === "'") quote = c;
      else if (c === '\\') i++;
      else if (c === '(' || c === '[') depth++;
      else if (c === ')' || c === ']') depth--;
      else if (c === ',' && depth === 0) { out.push(t.slice(start, i).trim()); start = i + 1; }
    }
    out.push(t.slice(start).trim());
    return out;
  };
  const cssPath = el => {
    const steps = [];
    for (let e = el; e && e.nodeType === 1 && e !== document.documentElement; e = e.parentElement)
      steps.unshift(e.localName + ':nth-child(' + ([...e.parentElement.children].indexOf(e) + 1) + ')');
    return [':root', ...steps].join(' > ');
  };
  const matches = (el, sel) => { try { return el.matches(sel); } catch (e) { return false; } };
  // A list the engine cannot read whole may still hold selectors it reads.
  const mayMatch = (el, sel) => { try { return el.matches(sel); } catch (e) { return true; } };
  const declarations = style => {
    const out = [];
    for (let i = 0; i < style.length; i++) {
      const name = style[i];
      out.push({ name, value: style.getPropertyValue(name), important: style.getPropertyPriority(name) === 'important' });
    }
    return out;
  };
  // The file of a sheet: a local file's, or one the live preview serves, through a link or
  // in the style elements that stand for a linked sheet.
  const live = '@LIVE@';
  const fileOf = href => {
    if (!href) return '';
    if (href.startsWith('file://')) return decodeURIComponent(new URL(href).pathname);
    if (href.startsWith(live + '/')) return decodeURIComponent(href.slice(live.length).replace(/[?#].*$/, ''));
    return '';
  };
  const sheetPath = sheet => {
    for (let s = sheet; s; s = s.parentStyleSheet) {
      const owner = s.ownerNode;
      const path = fileOf(s.href || (owner && owner.getAttribute ? owner.getAttribute('data-vemora-sheet') : ''));
      if (path) return path;
    }
    return '';
  };
  const sheetName = sheet => {
    const path = sheetPath(sheet);
    if (path) return path.slice(path.lastIndexOf('/') + 1);
    return 'style element';
  };
  // The last compound of one selector, as keys a candidate element must carry: its id,
  // a class or its tag (lower case: quirks pages and HTML tags compare without case).
  // Null when nothing at the top of that compound narrows it down. Done with the engine's
  // own string functions: the first pick of a page indexes thousands of rules before the
  // script's loops are compiled.
  const nameAt = /^-?[_a-zA-Z\u0080-\uffff][-_a-zA-Z0-9\u0080-\uffff]*/;
  const keyOf = sel => {
    if (/[\\|"']/.test(sel)) return null;
    let top = sel.replace(/\[[^\]]*\]/g, '[]');
    for (let inner = /\([^()]*\)/g; inner.test(top); inner.lastIndex = 0) top = top.replace(inner, '');
    const last = top.slice(top.search(/[^\s>+~]*$/));
    const id = last.match(/#(-?[_a-zA-Z\u0080-\uffff][-_a-zA-Z0-9\u0080-\uffff]*)/);
    if (id) return '#' + id[1].toLowerCase();
    const cls = last.match(/\.(-?[_a-zA-Z\u0080-\uffff][-_a-zA-Z0-9\u0080-\uffff]*)/);
    if (cls) return '.' + cls[1].toLowerCase();
    const tag = last.match(nameAt);
    return tag ? tag[0].toLowerCase() : null;
  };
  // One sheet's style rules in order, with what the cascade needs and buckets by key; kept
  // while the sheet object lives (an edit of a style element makes a new one).
  let anonymous = 0;
  const sheetIndexes = new WeakMap();
  const indexSheet = sheet => {
    const rules = [], layerNames = [], seen = new Map(), buckets = new Map();
    let complete = true;
    const noteLayer = name => { if (!layerNames.includes(name)) layerNames.push(name); };
    const add = (key, x) => { if (!buckets.has(key)) buckets.set(key, []); buckets.get(key).push(x); };
    const walk = (list, ctx) => {
      for (const r of list) {
        if (r instanceof CSSStyleRule) {
          const own = r.selectorText;
          const full = ctx.parent === null ? own : splitList(own).map(p => p.includes('&')
              ? p.split('&').join(':is(' + ctx.parent + ')') : ':is(' + ctx.parent + ') ' + p).join(', ');
          // Counted per sheet object: an imported sheet is a file of its own.
          if (!seen.has(ctx.sheet)) seen.set(ctx.sheet, new Map());
          const counts = seen.get(ctx.sheet);
          counts.set(own, (counts.get(own) || 0) + 1);
          const parts = splitList(full);
          const x = { rule: r, sheet: ctx.sheet, own, full, parts, layer: ctx.layer, media: ctx.media,
                      occurrence: counts.get(own) - 1, index: rules.length };
          rules.push(x);
          const keys = new Set(parts.map(keyOf));
          for (const key of keys) add(key, x);
          if (r.cssRules && r.cssRules.length) walk(r.cssRules, { ...ctx, parent: full });
        } else if (r instanceof CSSMediaRule) {
          walk(r.cssRules, { ...ctx, media: [...ctx.media, r.media.mediaText || 'all'] });
        } else if (r instanceof CSSSupportsRule) {
          if (CSS.supports(r.conditionText)) walk(r.cssRules, ctx);
        } else if (window.CSSLayerBlockRule && r instanceof CSSLayerBlockRule) {
          const name = (ctx.layer ? ctx.layer + '.' : '') + (r.name || '(anonymous ' + ++anonymous + ')');
          noteLayer(name);
          walk(r.cssRules, { ...ctx, layer: name });
        } else if (window.CSSLayerStatementRule && r instanceof CSSLayerStatementRule) {
          for (const n of r.nameList) noteLayer((ctx.layer ? ctx.layer + '.' : '') + n);
        } else if (r instanceof CSSImportRule) {
          let list = null;
          try { list = r.styleSheet && r.styleSheet.cssRules; } catch (e) {}
          const name = r.layerName === null || r.layerName === undefined ? ctx.layer
              : (ctx.layer ? ctx.layer + '.' : '') + (r.layerName || '(anonymous ' + ++anonymous + ')');
          if (name) noteLayer(name);
          // A sheet still loading is indexed again at the next pick.
          if (!list) complete = false;
          else walk(list, { ...ctx, sheet: r.styleSheet, layer: name, media: [...ctx.media, r.media.mediaText || 'all'] });
        } else if (r.cssRules) {
          walk(r.cssRules, ctx);
        }
      }
    };
    walk(sheet.cssRules, { sheet, parent: null, layer: '', media: [] });
    const index = { rules, layerNames, buckets, length: sheet.cssRules.length };
    if (complete) sheetIndexes.set(sheet, index);
    return index;
  };
  // The indexes of the page's sheets in document order, and the order of the layers.
  const collect = () => {
    const sheets = [], layers = new Map();
    for (const sheet of document.styleSheets) {
      if (sheet.disabled || own(sheet.ownerNode)) continue;
      let index = null;
      try {
        index = sheetIndexes.get(sheet);
        if (!index || index.length !== sheet.cssRules.length) index = indexSheet(sheet);
      } catch (e) { continue; }
      const media = sheet.media && sheet.media.mediaText;
      sheets.push({ index, media: media ? [media] : [] });
      for (const name of index.layerNames) if (!layers.has(name)) layers.set(name, layers.size);
    }
    return { sheets, layers };
  };
  const cascade = el => {
    const { sheets, layers } = collect();
    const chain = [];
    for (let e = el, d = 0; e && e.nodeType === 1; e = e.parentElement, d++) chain.push([e, d]);
    const media = new Map();
    const applies = list => list.every(text => {
      if (!media.has(text)) media.set(text, matchMedia(text).matches);
      return media.get(text);
    });
    const out = [];
    let base = 0;
    const keys = chain.map(([e]) => {
      const own = [null, e.localName.toLowerCase()];
      if (e.id) own.push('#' + e.id.toLowerCase());
      for (const c of e.classList) own.push('.' + c.toLowerCase());
      return own;
    });
    for (const { index, media: sheetMedia } of sheets) {
      if (applies(sheetMedia)) {
        // Only the rules whose last compound an element of the chain could meet are asked,
        // each against its elements one after another (the engine keeps few parsed selectors).
        const candidates = new Map();
        chain.forEach((link, at) => {
          for (const key of keys[at])
            for (const x of index.buckets.get(key) || []) {
              if (!candidates.has(x)) candidates.set(x, new Set());
              candidates.get(x).add(at);
            }
        });
        for (const x of [...candidates.keys()].sort((a, b) => a.index - b.index)) {
          if (!applies(x.media)) continue;
          for (const at of [...candidates.get(x)].sort((a, b) => a - b)) {
            const [e, d] = chain[at];
            const single = x.parts.length === 1;
            if (single ? !matches(e, x.full) : !mayMatch(e, x.full)) continue;
            const matched = single ? [true] : x.parts.map(p => matches(e, p));
            if (!matched.some(Boolean)) continue;
            out.push({ sheet: sheetName(x.sheet), path: sheetPath(x.sheet), selector: x.own, full: x.full,
                       occurrence: x.occurrence, layer: x.layer, layerOrder: x.layer ? layers.get(x.layer) : -1,
                       order: base + x.index + 1, distance: d, ancestor: d ? describe(e) : '', matched,
                       declarations: declarations(x.rule.style) });
          }
        }
      }
      base += index.rules.length;
    }
    let order = base;
    for (const [e, d] of chain)
      if (e.getAttribute('style'))
        out.push({ inline: true, sheet: 'style attribute', path: '', selector: '', full: '', occurrence: 0, layer: '',
                   layerOrder: -1, order: ++order, distance: d, ancestor: d ? describe(e) : '', matched: [],
                   declarations: declarations(e.style) });
    const computed = getComputedStyle(el);
    for (const r of out)
      for (const dd of r.declarations) dd.computed = computed.getPropertyValue(dd.name).trim();
    return JSON.stringify({ element: describe(el), path: cssPath(el), rules: out });
  };
  const state = {
    on: false, picked: null,
    setOn(on) {
      state.on = on;
      if (!on) { if (hover) { hover.remove(); hover = null; } }
      // The sheets are indexed while the user looks for an element, not after the click.
      else setTimeout(() => { try { collect(); } catch (e) {} }, 0);
    },
    bridge: null, connecting: false, tries: 0,
    // The editor's side of the page's web channel, asked for once it is there.
    connect() {
      if (state.bridge || state.connecting || typeof QWebChannel !== 'function') return;
      if (!window.qt || !qt.webChannelTransport) {
        // The transport of a page's first load can come after the page.
        if (state.tries++ < 100) setTimeout(state.connect, 20);
        return;
      }
      state.connecting = true;
      new QWebChannel(qt.webChannelTransport, channel => {
        state.connecting = false;
        state.bridge = channel.objects.vemoraInspect || null;
        state.send();
      });
    },
    // The picked element's cascade goes to the editor as soon as it is clicked.
    send() {
      if (!state.bridge || !state.picked) return;
      const el = state.picked;
      state.picked = null;
      state.bridge.Pick(cascade(el));
    },
    cascade,
    outline(sel) {
      if (outlines) { outlines.remove(); outlines = null; }
      if (!sel) return 0;
      let found;
      try { found = [...document.querySelectorAll(sel)].filter(e => !own(e)); } catch (e) { return -1; }
      outlines = layer();
      for (const e of found) box(outlines, e.getBoundingClientRect(), '');
      return found.length;
    },
  };
  document.addEventListener('mouseover', e => {
    if (!state.on || own(e.target)) return;
    if (hover) hover.remove();
    hover = layer();
    box(hover, e.target.getBoundingClientRect(), describe(e.target));
  }, true);
  for (const type of ['mousedown', 'mouseup', 'click', 'dblclick'])
    document.addEventListener(type, e => {
      if (!state.on || own(e.target)) return;
      e.preventDefault();
      e.stopPropagation();
      if (type === 'click') { state.picked = e.target; state.send(); }
    }, true);
  window.__vemoraInspect = state;
  state.connect();
  return true;
})())JS").replace(QStringLiteral("@LIVE@"), QString::fromStdString(std::string(kPreviewScheme) + "://"
                                                                         + std::string(kPreviewHost)));
    return script;
}

} // namespace vemora
