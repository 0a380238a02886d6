/*
 * Supplies the JavaScript that, once run in a previewed page, lets the program pick elements, read
 * their matching rules and outline selectors. The script leaves one object on the window. After
 * setOn(true) the mouse handlers frame the element under the pointer and a click stores it; take()
 * then returns its cascade as JSON and forgets it, or null when nothing was picked. outline()
 * works without the switch. Everything the script draws carries a marker attribute, by which it
 * leaves its own boxes out of hovering, picking and outlining.
 */
#include "gui/preview/inspectscript.h"

namespace vemora {

// The cascade is worked out in two passes. First collect() lists the style rules in document
// order, passing over sheets it may not read and media or supports blocks that do not apply.
// Nested selectors are written out: inside "a, b" the rule "& .x" becomes ":is(a, b) .x", and ".y"
// becomes ":is(a, b) .y". Then each rule is tested against the element and its ancestors, giving
// one entry for each match, with distance 0 for the element itself. Entries are not sorted by
// precedence; order, layerOrder (-1 without a layer) and distance go along for the receiver.
// Computed values are the picked element's, even in ancestors' entries.
QString InspectInstallScript()
{
    // In the raw literal, quotes and backslashes reach the page as written; the script must not
    // contain its closing mark. It yields true on a repeated run too, where the guard keeps the
    // listeners from being added twice. Those listen in the capture phase, so while inspection is
    // on, a click is stopped before it reaches the element and follows no link. splitList cuts at
    // outer commas: ":is(a, b), c" gives ":is(a, b)" and "c". outline() returns the number of
    // elements found, 0 for an empty selector, which just clears the old boxes, and -1 for one the
    // engine cannot parse.
    return QStringLiteral(R"JS((function () {
  if (window.__vemoraInspect) return true;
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
  const sheetPath = sheet => {
    for (let s = sheet; s; s = s.parentStyleSheet)
      if (s.href && s.href.startsWith('file://')) return decodeURIComponent(new URL(s.href).pathname);
    return '';
  };
  const sheetName = sheet => {
    const path = sheetPath(sheet);
    if (path) return path.slice(path.lastIndexOf('/') + 1);
    return 'style element';
  };
  // Every style rule in the order of the document, with what the cascade needs.
  const collect = () => {
    const rules = [], layers = new Map();
    const layerIndex = name => { if (!layers.has(name)) layers.set(name, layers.size); return layers.get(name); };
    const walk = (list, ctx) => {
      for (const r of list) {
        if (r instanceof CSSStyleRule) {
          const own = r.selectorText;
          const full = ctx.parent === null ? own : splitList(own).map(p => p.includes('&')
              ? p.split('&').join(':is(' + ctx.parent + ')') : ':is(' + ctx.parent + ') ' + p).join(', ');
          const key = ctx.sheet + '\n' + own;
          ctx.seen.set(key, (ctx.seen.get(key) || 0) + 1);
          rules.push({ rule: r, sheet: ctx.sheet, own, full, layer: ctx.layer, occurrence: ctx.seen.get(key) - 1 });
          if (r.cssRules && r.cssRules.length) walk(r.cssRules, { ...ctx, parent: full });
        } else if (r instanceof CSSMediaRule) {
          if (matchMedia(r.media.mediaText || 'all').matches) walk(r.cssRules, ctx);
        } else if (r instanceof CSSSupportsRule) {
          if (CSS.supports(r.conditionText)) walk(r.cssRules, ctx);
        } else if (window.CSSLayerBlockRule && r instanceof CSSLayerBlockRule) {
          const name = (ctx.layer ? ctx.layer + '.' : '') + (r.name || '(anonymous ' + rules.length + ')');
          layerIndex(name);
          walk(r.cssRules, { ...ctx, layer: name });
        } else if (window.CSSLayerStatementRule && r instanceof CSSLayerStatementRule) {
          for (const n of r.nameList) layerIndex((ctx.layer ? ctx.layer + '.' : '') + n);
        } else if (r instanceof CSSImportRule) {
          let list = null;
          try { list = r.styleSheet && r.styleSheet.cssRules; } catch (e) {}
          const name = r.layerName === null || r.layerName === undefined ? ctx.layer
              : (ctx.layer ? ctx.layer + '.' : '') + (r.layerName || '(anonymous ' + rules.length + ')');
          if (name) layerIndex(name);
          if (list && matchMedia(r.media.mediaText || 'all').matches) walk(list, { ...ctx, sheet: r.styleSheet, layer: name });
        } else if (r.cssRules) {
          walk(r.cssRules, ctx);
        }
      }
    };
    for (const sheet of document.styleSheets) {
      if (sheet.disabled || own(sheet.ownerNode)) continue;
      let list = null;
      try { list = sheet.cssRules; } catch (e) { continue; }
      walk(list, { sheet, parent: null, layer: '', seen: new Map() });
    }
    return { rules, layers };
  };
  const cascade = el => {
    const { rules, layers } = collect();
    const chain = [];
    for (let e = el, d = 0; e && e.nodeType === 1; e = e.parentElement, d++) chain.push([e, d]);
    const out = [];
    let order = 0;
    for (const x of rules) {
      order++;
      let parts = null;
      for (const [e, d] of chain) {
        // One call for the whole list first: most rules match nothing here.
        if (!mayMatch(e, x.full)) continue;
        parts = parts || splitList(x.full);
        const matched = parts.map(p => matches(e, p));
        if (!matched.some(Boolean)) continue;
        out.push({ sheet: sheetName(x.sheet), path: sheetPath(x.sheet), selector: x.own, full: x.full,
                   occurrence: x.occurrence, layer: x.layer, layerOrder: x.layer ? layers.get(x.layer) : -1, order,
                   distance: d, ancestor: d ? describe(e) : '', matched, declarations: declarations(x.rule.style) });
      }
    }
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
    setOn(on) { state.on = on; if (!on) { if (hover) { hover.remove(); hover = null; } } },
    take() { const el = state.picked; state.picked = null; return el ? cascade(el) : null; },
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
      if (type === 'click') state.picked = e.target;
    }, true);
  window.__vemoraInspect = state;
  return true;
})())JS");
}

} // namespace vemora
